#include "services/friends.h"

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/object.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/mobileservices/mobile_services_runtime.h"

using mobileservices::MobileServicesRuntime;

ENGINE_REGISTER_COMPONENT(Friends, "Friends")
ENGINE_REGISTER_METHOD(Friends, "LoadFriends", &Friends::LoadFriends)

void Friends::LoadFriends() {
    MobileServicesRuntime::GameServices().LoadFriends([self = engine::Ref<Friends>(this)](const Profiles& friends) {
        if (Friends* component = self.get()) component->OnFriendsLoaded(friends);
    });
}

void Friends::LoadFriendsFromID(std::vector<std::string> idArray) {
    MobileServicesRuntime::GameServices().LoadUsers(std::move(idArray), [self = engine::Ref<Friends>(this)](const Profiles& users) {
        if (Friends* component = self.get()) component->OnUsersLoaded(users);
    });
}

void Friends::OnFriendsLoaded(const Profiles& friends) {
    if (!friends || friends->empty()) {
        engine::Debug::Log("Couldn't find any friend.");
        return;
    }
    for (const gameservices::PlayerProfile& profile : *friends) {
        engine::Debug::Log("Friend's name: {}; ID: {}", profile.name, profile.id);
    }
}

void Friends::OnUsersLoaded(const Profiles& users) {
    if (!users || users->empty()) {
        engine::Debug::Log("Couldn't find any user with the specified IDs.");
        return;
    }
    for (const gameservices::PlayerProfile& profile : *users) {
        engine::Debug::Log("User's name: {}; ID: {}", profile.name, profile.id);
    }
}
