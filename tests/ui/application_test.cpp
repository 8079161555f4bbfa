// Opening web pages and quitting: only http and https addresses reach the system.
#include <gtest/gtest.h>

#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"

namespace ui_test {
namespace {

class RecordingBackend : public engine::ApplicationBackend {
public:
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { engine::Application::SetBackend(&backend_); }
    ~ApplicationTest() override { engine::Application::SetBackend(nullptr); }
    RecordingBackend backend_;
};

TEST_F(ApplicationTest, WebAddressesGoToTheSystem) {
    EXPECT_TRUE(engine::Application::OpenURL("https://example.com/credits"));
    EXPECT_TRUE(engine::Application::OpenURL("HTTP://example.com"));
    EXPECT_EQ(backend_.opened, (std::vector<std::string>{"https://example.com/credits", "HTTP://example.com"}));
}

TEST_F(ApplicationTest, OtherAddressesAreRefusedWithALogLine) {
    const std::vector<std::string> refused = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                                              "https://", "https://exa mple.com", "https://a\nb", "example.com", ""};
    engine::Debug::StartCapture();
    for (const std::string& url : refused) EXPECT_FALSE(engine::Application::OpenURL(url)) << url;
    engine::Debug::StopCapture();
    EXPECT_TRUE(backend_.opened.empty());
    ASSERT_EQ(engine::Debug::Captured().size(), refused.size());
    EXPECT_EQ(engine::Debug::Captured()[0],
              "Application.OpenURL: refused \"file:///etc/passwd\": only http and https addresses are opened");
}

TEST_F(ApplicationTest, WithoutASystemNothingOpens) {
    engine::Application::SetBackend(nullptr);
    engine::Debug::StartCapture();
    EXPECT_FALSE(engine::Application::OpenURL("https://example.com"));
    engine::Debug::StopCapture();
    EXPECT_TRUE(engine::Debug::Contains("Application.OpenURL: no system to open \"https://example.com\""));
}

TEST_F(ApplicationTest, QuitIsRequestedUntilTheNextProgramSetsUp) {
    EXPECT_FALSE(engine::Application::quitRequested());
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::SetBackend(&backend_);
    EXPECT_FALSE(engine::Application::quitRequested());
}

}  // namespace
}  // namespace ui_test
