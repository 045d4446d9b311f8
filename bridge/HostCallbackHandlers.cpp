/*
 * Turns the host's answers into changes of the game: values in the user store, custom events,
 * analytics reports and, for consent, a pushed scene. The ad callbacks bring no cause with them,
 * so their handlers read back the trigger that was stored when the ad was asked for. A game
 * parameter can carry a deep link, which may store a number of hints and start a rewarded video;
 * when that video completes, the number is read again and granted. JSON from outside is checked
 * for parse errors and for its type before a member is looked up.
 */
#include <cctype>
#include <charconv>
#include <climits>
#include <string_view>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "progression/DailyChallenge.h"
#include "rapidjson/document.h"
#include "social/PrivacyScene.h"

namespace {

constexpr const char* kSolveTrigger = "VIDEO_TO_SOLVE";
constexpr const char* kFreeAutoCompleteTrigger = "FREE_AUTOCOMPLETE";
constexpr const char* kDeepLinkTrigger = "DEEPLINK_HINTS";
constexpr const char* kDeepLinkPlacement = "DEEPLINK";
constexpr const char* kDefaultInterstitialTrigger = "CAMPAIGN";
constexpr int kVideoHints = 1;
constexpr int kDefaultDeepLinkHints = 5;

constexpr std::string_view kLoginLink = "gsp://login";
constexpr std::string_view kShareLink = "gsp://share";
constexpr std::string_view kRateLink = "gsp://ratetheapp";
constexpr std::string_view kInviteLink = "gsp://invitefriends";
constexpr std::string_view kVideoLinkPrefix = "gsp://videoad_";

constexpr const char* kRemoteLifePeriod = "life_regen_time";
constexpr const char* kTriggerDeepLink = "triggerDeepLink";
constexpr const char* kShowCustomMessage = "showCustomMessage";
constexpr const char* kCustomMessageKeys[] = {keys::CM_TITLE_TEXT, keys::CM_BUTTON_TEXT,
                                              keys::CM_BUTTON_LINK, keys::CM_IMAGE_LINK};

// Fetched anew at each use, so no pointer to the store is kept between callbacks.
engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

void post(const char* name) {
    VGame::getInstance()->sendCustomEvent(name);
}

// At most what keeps the player's count of hints within an int.
void grantHints(int n) {
    VGame* game = VGame::getInstance();
    const int hints = engine::valueForKey(game->getUserData(), keys::USER_FREE_HINTS).asInt();
    // With INT_MAX - 10 hints in hand and n = 25, room is 10 and 10 are granted. A count of 0 or
    // below takes INT_MAX as room, because subtracting a negative count from INT_MAX would
    // overflow.
    const int room = hints > 0 ? INT_MAX - hints : INT_MAX;
    const int granted = n < 0 ? 0 : (n < room ? n : room);
    // Stored before the event goes out, so a listener can already read how many hints were earned.
    // A negative n has become 0 by now and takes no hints away.
    store()->setIntegerForKey(keys::HINTS_EARNED, granted);
    game->updateHints(true, granted);
    post(events::EVENT_NEW_HINT_EARNED);
}

// A text member of the object, or nullptr when it is missing or not a text.
const rapidjson::Value* textMember(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    // The end check must come first, since the iterator for a missing member may not be
    // dereferenced. The pointer returned lives only as long as the parsed document.
    return found != object.MemberEnd() && found->value.IsString() ? &found->value : nullptr;
}

std::string text(const rapidjson::Value* value) {
    // The length is passed along because a JSON text may contain a zero character, which would
    // otherwise cut it short.
    return value ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

}  // namespace

void handleVideoComplete() {
    // Read before the event is posted, so a listener that starts another video cannot change which
    // reward this one earns. A trigger that matches none of the three grants nothing but is still
    // reported.
    const std::string trigger = store()->getStringForKey(keys::VIDEO_TRIGGERED_BY, "");
    post(events::EVENT_VIDEO_COMPLETED);
    if (trigger == kSolveTrigger || trigger == kFreeAutoCompleteTrigger) {
        grantHints(kVideoHints);
    } else if (trigger == kDeepLinkTrigger) {
        // The number was stored by handleDDNADeepLink before it asked for the video.
        grantHints(store()->getIntegerForKey(keys::DEEPLINK_HINTS, kDefaultDeepLinkHints));
    }
    PCTrackEventDDNA("videoAdView", JsonText::object({{"videoViewTimestamp", PCGetTimeStamp()},
                                                      {"videoTriggeredBy", trigger}}));
    PCTrackEventFirebase("video_ad_view", JsonText::object({{"video_triggered_by", trigger}}));
}

void handleInterstitialDidShow() {
    const std::string trigger =
        store()->getStringForKey(keys::INTERSTITIAL_TRIGGERED_BY, kDefaultInterstitialTrigger);
    PCTrackEvent("Interstitial Shown", JsonText::object({{"location", trigger}}).c_str());
    PCTrackEventDDNA("interstitialAdView",
                     JsonText::object({{"interstitialViewTimestamp", PCGetTimeStamp()},
                                       {"interstitialLocation", trigger}}));
    PCTrackEventFirebase("interstitial_ad_view",
                         JsonText::object({{"interstitial_location", trigger}}));
}

void handleInviteFriendsSuccess() {
    DailyChallenge::progressChallenge("invite", 1, 0, "", "");
    post(events::EVENT_INVITE_FRIENDS);
    PCTrackEventDDNA("facebookInvite", JsonText::object({{"inviteTriggeredBy", "DEEPLINK"}}));
}

void handleSearchResultFailed() {
    post(events::EVENT_SEARCH_FAILED);
}

void handleRemoteConfig(const char* json) {
    rapidjson::Document config;
    // A null text is parsed as an empty one, which is a parse error and so leaves the stored
    // period alone.
    config.Parse(json ? json : "");
    // FindMember may be used on an object only; an array or a bare number has to stop here.
    if (!config.HasParseError() && config.IsObject()) {
        const auto period = config.FindMember(kRemoteLifePeriod);
        // Only a period a life can take: a text, a fraction, a number beyond an int or a period of
        // no time keeps the one stored before.
        if (period != config.MemberEnd() && period->value.IsInt() && period->value.GetInt() > 0) {
            store()->setIntegerForKey(keys::LIFE_REGEN_TIME, period->value.GetInt());
        }
    }
    VGame::getInstance()->scheduleUserDefaultFlush();
}

// The three members are independent: one text may open a link, replace the interstitial schedule
// and announce a message at once. The first argument is not used.
void handleGameParameterChanged(const std::string&, const std::string& json) {
    rapidjson::Document parameters;
    parameters.Parse(json.c_str(), json.size());
    if (!parameters.HasParseError() && parameters.IsObject()) {
        if (const rapidjson::Value* link = textMember(parameters, kTriggerDeepLink)) {
            handleDDNADeepLink(text(link));
        }
        if (const rapidjson::Value* schedule =
                textMember(parameters, keys::INTERSTITIAL_SHOW_SCHEDULE)) {
            store()->setStringForKey(keys::INTERSTITIAL_SHOW_SCHEDULE, text(schedule));
        }
        // The presence of the member is what counts; its value is not read.
        if (parameters.HasMember(kShowCustomMessage)) {
            for (const char* key : kCustomMessageKeys) {
                // A missing or wrongly typed key is written as an empty text, so the new message
                // is not mixed with parts of an earlier one. The texts are in the store before the
                // popup event is posted.
                store()->setStringForKey(key, text(textMember(parameters, key)));
            }
            post(events::EVENT_SHOW_MESSAGE_POPUP);
        }
    }
    VGame::getInstance()->scheduleUserDefaultFlush();
}

// The first four links must match exactly. The video prefix may stand anywhere in the text, and
// the number is read from directly behind it.
void handleDDNADeepLink(const std::string& link) {
    if (link == kLoginLink) {
        PCConnectFacebook(true);
    } else if (link == kShareLink) {
        PCShare(0, "DEEPLINK");
    } else if (link == kRateLink) {
        PCRateApp("DEEPLINK");
    } else if (link == kInviteLink) {
        PCInviteFriends();
    } else if (const auto at = link.find(kVideoLinkPrefix); at != std::string::npos) {
        const char* digits = link.data() + at + kVideoLinkPrefix.size();
        const char* end = link.data() + link.size();
        int hints = 0;
        // Only leading digits count (a sign is none); a number too large for the store is no
        // campaign the game can honour.
        if (digits != end && std::isdigit(static_cast<unsigned char>(*digits)) &&
            std::from_chars(digits, end, hints).ec == std::errc::result_out_of_range) {
            return;
        }
        // Must be stored before the video is asked for, since handleVideoComplete takes the reward
        // from here.
        store()->setIntegerForKey(keys::DEEPLINK_HINTS, hints);
        PCWatchRewardVideo(kDeepLinkTrigger, kDeepLinkPlacement);
    }
}

void handlePromptConsent() {
    store()->setBoolForKey(keys::SHOW_TERMS, true);
    store()->setBoolForKey(keys::CONSENT_DIALOG_SHOWN, true);
    // Written at once instead of with the shared flush, so the request for consent is on storage
    // before any scene is shown.
    store()->flush();
    VGame* game = VGame::getInstance();
    // Until the splash is done no scene is pushed; the request is only noted in
    // consentPromptPending.
    if (game->splashDone == 1) {
        if (engine::Scene* terms = PrivacyScene::createScene(false)) {
            engine::Director::getInstance()->pushScene(terms);
        }
    } else {
        game->consentPromptPending = 1;
    }
}
