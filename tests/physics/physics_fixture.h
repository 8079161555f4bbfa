// A small headless world for the physics tests: a scene stepped one 0.02 s physics step per
// frame, builders for the course's kinds of objects, and a component that writes every contact
// and trigger event it receives into a shared log ("Ball: enter Platform").
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/collision2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/physics_world2d.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"

namespace physics_test {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Collision2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr double kStep = 0.02;

class EventRecorder : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    Collision2D lastCollision;

    void OnCollisionEnter2D(const Collision2D& c) override { Write("enter", c.tag(), c); }
    void OnCollisionExit2D(const Collision2D& c) override { Write("exit", c.tag(), c); }
    void OnTriggerEnter2D(const Collider2D& other) override { Write("trigger enter", other.tag(), {}); }
    void OnTriggerExit2D(const Collider2D& other) override { Write("trigger exit", other.tag(), {}); }

private:
    void Write(const char* what, const std::string& tag, const Collision2D& c) {
        lastCollision = c;
        log->push_back(label + ": " + what + " " + tag);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Debug::StopCapture(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kStep);
    }
    /// Runs frames until `done` holds (at most `limit`); false if it never did.
    template <typename F>
    bool RunUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            scene.Frame(kStep);
        }
        return done();
    }

    /// Runs until the ball has come to rest (its body asleep).
    void Settle(SceneObject& ball) {
        Run(1);
        EXPECT_TRUE(RunUntil([&] { return Body(ball).velocity() == Vector2(0.0f); })) << "the ball never rests";
    }

    EventRecorder& Record(SceneObject& object, std::string label) {
        auto& recorder = object.AddComponent<EventRecorder>();
        recorder.log = &log;
        recorder.label = std::move(label);
        return recorder;
    }

    /// A box without a body of its own: static.
    SceneObject& Box(const std::string& name, const std::string& tag, Vector2 position, Vector2 size,
                     SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent);
        o.SetTag(tag);
        o.transform().SetPosition(Vector3(position, 0.0f));
        o.AddComponent<BoxCollider2D>().SetSize(size);
        return o;
    }

    /// A platform as the course builds them: a root with a static body, its solid collider
    /// tagged "Platform" on a direct child.
    SceneObject& Platform(const std::string& name, Vector2 position, Vector2 size = {2.0f, 0.2f}) {
        SceneObject& root = scene.CreateObject(name);
        root.transform().SetPosition(Vector3(position, 0.0f));
        root.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
        Box(name + "Solid", "Platform", position, size, &root);
        return root;
    }

    SceneObject& Ball(Vector2 position, float radius = 0.25f) {
        SceneObject& o = scene.CreateObject("Ball");
        o.SetTag("Player");
        o.transform().SetPosition(Vector3(position, 0.0f));
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>().SetRadius(radius);
        return o;
    }

    static Rigidbody2D& Body(SceneObject& o) { return *o.GetComponent<Rigidbody2D>(); }

    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

    engine::Scene scene;
    std::vector<std::string> log;
};

}  // namespace physics_test
