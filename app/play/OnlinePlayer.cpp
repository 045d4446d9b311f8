/*
 * Plays an online match as a state machine that next() moves on by one step a frame. The way leads
 * from the start, through the lobby if asked, to matching, match and results, and for a rematch
 * back to matching; a declined or closed challenge turns off to the lobby instead. The multiplayer
 * events come in through onEvent(), which logs them, fails the run or leaves marks that the stage
 * methods read later. frames_ is the clock for pictures, pauses and limits, so it is set to zero
 * when a stage that measures time begins. The caller performs the returned actions and stops once
 * the run is done.
 */
#include "app/play/OnlinePlayer.h"

#include "app/play/RunningScreen.h"

#include <algorithm>
#include <utility>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "match/GameScene.h"
#include "match/MatchParameterMap.h"
#include "multiplayer/MPInvitationDialog.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/GameCompletedScene.h"

namespace {

// The fade every screen change of the game takes.
constexpr float kFadeSeconds = 0.25f;

// A null scene leaves the current screen up.
void open(engine::Scene* scene) {
    if (scene) engine::Director::getInstance()->replaceScene(scene, kFadeSeconds);
}

std::string text(const engine::ValueMap& map, const char* key) {
    return engine::valueForKey(map, key).asString();
}

// The return after the switch covers a value outside the enumerators and falls back to accepting.
int answerTag(OnlinePlayer::Answer answer) {
    switch (answer) {
        case OnlinePlayer::Answer::kAccept:
            return MPInvitationDialog::kAcceptTag;
        case OnlinePlayer::Answer::kDecline:
            return MPInvitationDialog::kDeclineTag;
        case OnlinePlayer::Answer::kClose:
            return MPInvitationDialog::kCloseTag;
    }
    return MPInvitationDialog::kAcceptTag;
}

const char* answerVerb(OnlinePlayer::Answer answer) {
    switch (answer) {
        case OnlinePlayer::Answer::kAccept:
            return "accepting";
        case OnlinePlayer::Answer::kDecline:
            return "declining";
        case OnlinePlayer::Answer::kClose:
            return "closing unanswered";
    }
    return "";
}

// A missing button and a button in a lower row both give false. The button has to be a direct
// child of the row.
bool isFirstRow(const MultiPlayerStageScene* lobby, const engine::Node* button) {
    return button && button->getParent() == lobby->getFirstRow();
}

}  // namespace

// The listener holds this object's address, so the object must stay where it is while registered,
// and the destructor has to take the listener off.
OnlinePlayer::OnlinePlayer(std::FILE* log, Options options)
    : log_(log), options_(std::move(options)) {
    listener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        events::QMT_CUSTOM_EVENT,
        [this](engine::EventCustom* event) { onEvent(event->getUserData()); });
}

OnlinePlayer::~OnlinePlayer() {
    // The director is fetched again and tested, so destruction also works when there is none any
    // more.
    if (auto* director = engine::Director::getInstance(); director && listener_) {
        director->getEventDispatcher()->removeEventListener(listener_);
    }
}

MatchAutoPlayer::Action OnlinePlayer::next() {
    // Whoever follows the log (a person, the other side's test) sees each line as it happens.
    std::fflush(log_);
    // Counted before the stage runs, so a stage entered with 0 sees 1 in its first step.
    ++frames_;
    switch (stage_) {
        case Stage::kStarting:
            // The splash screen is no screen of the game's own kind; the first that is has
            // finished the start-up.
            if (RunningScreen::layer<VLayer>()) start();
            return {};
        case Stage::kToLobby:
            return onToLobby();
        case Stage::kMatching:
            onMatching();
            return {};
        case Stage::kBackToLobby:
            return onBackToLobby();
        case Stage::kLobbyAnswer:
            return onLobbyAnswer();
        case Stage::kDeclined:
            // The decline's request is on its way to the server; the run ends after it.
            if (frames_ >= kLingerFrames) done_ = true;
            return {};
        case Stage::kMatch:
            return onMatch();
        case Stage::kResults:
            return onResults();
    }
    return {};
}

void OnlinePlayer::start() {
    const engine::ValueMap& user = VGame::getInstance()->getUserData();
    std::fprintf(log_, "online: playing as %s (%s)\n", text(user, keys::USER_NAME).c_str(),
                 text(user, keys::USER_ID).c_str());
    // Set ahead of the branches below because most of them continue there: the quick match, the
    // direct challenge and the lobby opened by hand, for which onMatching() waits without a limit
    // of its own. The scripted way to the lobby alone replaces it.
    stage_ = Stage::kMatching;
    frames_ = 0;
    VGame* game = VGame::getInstance();
    if (game->pendingTutorial(TUTORIAL_MP_1)) {
        // A new player's first quick match would go to the tutorial's computer player without
        // asking the server; --online asks for another player.
        game->setTutorialComplete(TUTORIAL_MP_1);
        std::fprintf(log_, "online: the first-match tutorial is skipped\n");
    }
    // Comes before the ways part, so the friend's profile is kept for the direct challenge and for
    // the lobby alike. If that fails, no new screen is opened.
    if (options_.challenge && !options_.challenge->cache()) {
        fail("cannot keep the profile of " + options_.challenge->id);
        return;
    }
    if (options_.lobby && !options_.autoplay) {
        // The person at the window goes to the lobby; the run follows what comes of it.
        std::fprintf(log_, "online: the lobby is the player's to open\n");
        return;
    }
    if (options_.lobby) {
        stage_ = Stage::kToLobby;
        skipFirstStoryTutorial();
        return;
    }
    if (!options_.challenge) {
        std::fprintf(log_, "online: looking for a quick match\n");
        open(MultiPlayerMatchingScene::createSceneForQuickMatch());
        return;
    }
    const LocalPlayer& friendPlayer = *options_.challenge;
    std::fprintf(log_, "online: challenging %s (%s)\n", friendPlayer.name.c_str(),
                 friendPlayer.id.c_str());
    open(MultiPlayerMatchingScene::createSceneForChallenge(friendPlayer.id, friendPlayer.name,
                                                           friendPlayer.xp, false));
}

// A new player's home screen leads only to the first story stage, whose tutorial comes first;
// the way to the lobby needs the whole home screen, so that tutorial counts as done and the home
// screen is built again.
void OnlinePlayer::skipFirstStoryTutorial() {
    VGame* game = VGame::getInstance();
    // All three must hold: the home screen is the one now up, the tutorial is still pending, and
    // the player is at level 1. Otherwise nothing is marked or rebuilt.
    if (!RunningScreen::layer<HomeScene>() || !game->pendingTutorial(TUTORIAL_SP_1) ||
        game->getCurrentLevelIndex() != 1) {
        return;
    }
    // Has to come before createScene(), or the new home screen would be built with the tutorial
    // still pending.
    game->setTutorialComplete(TUTORIAL_SP_1);
    std::fprintf(log_, "online: the first story tutorial is skipped\n");
    open(HomeScene::createScene());
}

MatchAutoPlayer::Action OnlinePlayer::onToLobby() {
    // In the frame that answers an invitation the lobby player is not asked, so no second tap
    // follows on the same screen.
    if (answerInvitation()) return {};
    const MatchAutoPlayer::Action action = lobby_.next();
    // Until the lobby has settled, the lobby player's own actions are passed on. From then on its
    // action is dropped, and the button found below is tapped through the lobby itself.
    MultiPlayerStageScene* lobby = lobby_.settledLobby();
    if (!lobby) return action;
    // Set before the checks that follow, so the picture is also asked for when one of them fails
    // the run.
    shot_ = "lobby";
    if (lobby->isGuest()) {
        fail("the lobby is a guest's: the login did not take");
        return {};
    }
    engine::Node* button = nullptr;
    if (options_.challenge) {
        const LocalPlayer& friendPlayer = *options_.challenge;
        button = LobbyAutoPlayer::rowButton(lobby, friendPlayer.id,
                                            MultiPlayerStageScene::kChallengeTag);
        if (!button) {
            fail(friendPlayer.name + " (" + friendPlayer.id + ") has no row in the lobby's " +
                 (MultiPlayerStageScene::s_ShowingFriends ? "friends" : "recent") + " tab");
            return {};
        }
        std::fprintf(log_, "online: challenging %s (%s) from the lobby's friends tab\n",
                     friendPlayer.name.c_str(), friendPlayer.id.c_str());
    } else {
        button = LobbyAutoPlayer::quickMatchButton(lobby);
        if (!button) {
            fail("the lobby has no quick-match button");
            return {};
        }
        std::fprintf(log_, "online: looking for a quick match from the lobby\n");
    }
    // Stage and clock change before the tap, because onEvent() judges by stage_: an event raised
    // during the tap must already find kMatching to be able to fail the run.
    stage_ = Stage::kMatching;
    frames_ = 0;
    lobby->tap(button);
    return {};
}

void OnlinePlayer::onMatching() {
    // The mark was left by onEvent() in an earlier step. The label is logged only if the matching
    // screen is still up; the run fails either way.
    if (declined_) {
        if (auto* matching = RunningScreen::layer<MultiPlayerMatchingScene>()) {
            std::fprintf(log_, "online: the matching screen says \"%s\"\n",
                         matching->getStatusLabel()->getString().c_str());
        }
        fail("the challenge was declined");
        return;
    }
    if (GameScene* scene = RunningScreen::layer<GameScene>()) {
        const MultiplayerEngine* engine = MultiplayerEngine::getInstance();
        // The rematch is tested first, so the connection decides the wording in the first round
        // only. There, a match without a connection is one against the computer.
        if (round_ > 1) {
            std::fprintf(log_, "online: the rematch starts\n");
        } else if (engine->isConnected()) {
            std::fprintf(log_, "online: the match starts\n");
        } else {
            std::fprintf(log_, "online: nobody came; the match starts against the computer\n");
        }
        std::fprintf(log_, "online: the rule is \"%s\"\n",
                     scene->getMatchParameterMap().ruleText().c_str());
        stage_ = Stage::kMatch;
        frames_ = 0;
        middleShot_ = false;
        // A new player for each match: the old one still holds the turns and scores it logged in
        // the first round, and a rematch counts from zero again.
        match_.emplace(log_, MatchAutoPlayer::Style{.maxLetters = kMaxLetters,
                                                    .varied = true,
                                                    .framesPerTap = options_.framesPerTap});
        return;
    }
    // Some other screen is up, for example the lobby a person has opened. A challenge can be
    // answered here too, but the pictures below belong to the matching screen.
    if (!RunningScreen::layer<MultiPlayerMatchingScene>()) {
        if (options_.autoplay) answerInvitation();
        return;
    }
    if (frames_ == kMatchingShotFrames) shoot("matching");
    // opponentFoundAt_ is -1 while nobody is found. If the opponent came in frame 200 and
    // kSlotShotFrames were 30, the picture would be due in frame 230, and by equality just once.
    if (opponentFoundAt_ >= 0 && frames_ - opponentFoundAt_ == kSlotShotFrames) {
        shoot("slot-strip");
    }
    if (options_.autoplay) answerInvitation();
}

// The scripted player answers the incoming-challenge dialog by its button: "Accept" gives up the
// search silently and opens the matching screen of the challenger's room; "Decline" and the close
// button keep the challenge for the lobby.
bool OnlinePlayer::answerInvitation() {
    // One challenge is answered in a run: answered_ is not set back, so a later dialog is left
    // alone. The result is true just in the frame that presses the button.
    if (answered_) return false;
    auto* layer = RunningScreen::layer<VLayer>();
    if (!layer) return false;
    for (engine::Node* child : layer->getOverlay()->getChildren()) {
        auto* dialog = dynamic_cast<MPInvitationDialog*>(child);
        if (!dialog || !dialog->isShown()) continue;
        engine::Node* button = dialog->getBackground()->getChildByTag(answerTag(options_.answer));
        // A dialog without the wanted button is passed over and does not count towards the reading
        // time. With a limit of 40, the first 39 looks return false and the 40th presses.
        if (!button) continue;
        // The dialog is read once it has come up.
        if (++dialogFrames_ < LobbyAutoPlayer::kFramesPerAction) return false;
        shot_ = "invitation";
        answered_ = true;
        // Copied before the click, which may do away with the dialog; onLobbyAnswer() needs the id
        // and the name later to find the challenger's row.
        challenger_ = {dialog->getOpponentId(), dialog->getOpponentName()};
        std::fprintf(log_, "online: %s the challenge of %s (%s)\n", answerVerb(options_.answer),
                     challenger_.name.c_str(), challenger_.id.c_str());
        dialog->onClick(button);
        // Forgets an opponent found by the search so far. The clock restarts as well, and an old
        // frame number would put the slot picture at a wrong time.
        opponentFoundAt_ = -1;
        frames_ = 0;
        if (options_.answer != Answer::kAccept) stage_ = Stage::kBackToLobby;
        return true;
    }
    return false;
}

// The search goes on behind a declined challenge; the back key leaves it for the lobby once the
// dialog has gone, or the key would only close the dialog.
MatchAutoPlayer::Action OnlinePlayer::onBackToLobby() {
    // During a fade neither the running screen nor its overlay is judged.
    if (engine::Director::getInstance()->isInTransition()) return {};
    if (RunningScreen::layer<MultiPlayerStageScene>()) {
        stage_ = Stage::kLobbyAnswer;
        // onToLobby() may have used the old lobby player, so a new one starts without its state.
        lobby_ = LobbyAutoPlayer();
        return {};
    }
    auto* matching = RunningScreen::layer<MultiPlayerMatchingScene>();
    // backPressed_ limits this to one press; the frames after it just wait for the lobby to
    // appear.
    if (!matching || backPressed_ || !matching->getOverlay()->getChildren().empty()) return {};
    backPressed_ = true;
    std::fprintf(log_, "online: back to the lobby\n");
    return {MatchAutoPlayer::Action::Kind::BACK, {}};
}

// Works in two steps, told apart by lobbyListed_. First the challenger's row must be on top with
// an accept button. A closed challenge is then accepted from that row and goes back to kMatching;
// a declined one stays here until onEvent() has set declineSent_, after which the row must offer a
// challenge instead.
MatchAutoPlayer::Action OnlinePlayer::onLobbyAnswer() {
    const MatchAutoPlayer::Action action = lobby_.next();
    MultiPlayerStageScene* lobby = lobby_.settledLobby();
    if (!lobby) return action;
    if (!lobbyListed_) {
        engine::Node* accept =
            LobbyAutoPlayer::rowButton(lobby, challenger_.id, MultiPlayerStageScene::kAcceptTag);
        if (!isFirstRow(lobby, accept)) {
            fail("the lobby does not list " + challenger_.name + " first with an accept button");
            return {};
        }
        lobbyListed_ = true;
        shot_ = "lobby-pending";
        std::fprintf(log_, "online: the lobby lists %s (%s) first, with an accept button\n",
                     challenger_.name.c_str(), challenger_.id.c_str());
        if (options_.answer == Answer::kClose) {
            std::fprintf(log_, "online: accepting the challenge of %s (%s) from the lobby\n",
                         challenger_.name.c_str(), challenger_.id.c_str());
            // Stage and clock are set before the tap, as in onToLobby().
            stage_ = Stage::kMatching;
            frames_ = 0;
            lobby->tap(accept);
        }
        return {};
    }
    // After a decline the run waits here until it has been sent.
    if (!declineSent_) return {};
    // The button is looked up afresh, since the row's content is expected to have changed. A row
    // that still shows accept has no challenge button, and the null ends in the failure below.
    engine::Node* challenge =
        LobbyAutoPlayer::rowButton(lobby, challenger_.id, MultiPlayerStageScene::kChallengeTag);
    if (!isFirstRow(lobby, challenge)) {
        fail("the lobby still offers to accept the challenge after the decline was sent");
        return {};
    }
    std::fprintf(log_,
                 "online: the decline has been sent; the lobby offers to challenge %s again\n",
                 challenger_.name.c_str());
    stage_ = Stage::kDeclined;
    frames_ = 0;
    return {};
}

MatchAutoPlayer::Action OnlinePlayer::onMatch() {
    // match_ has a value here because onMatching() fills it in the step that enters this stage.
    // The results are tested first, as there is no match to play once they are up.
    if (match_->logResult()) {
        stage_ = Stage::kResults;
        frames_ = 0;
        // Makes onResults() work out the time of its picture anew, which the results of a rematch
        // need.
        resultsShotAt_ = -1;
        return {};
    }
    GameScene* scene = MatchAutoPlayer::runningMatch();
    // Between the match and its results neither may be up; nothing is logged or tapped until one
    // is.
    if (!scene) return {};
    match_->logTurns(scene);
    if (frames_ == kMatchStartShotFrames) shoot("match-start");
    // Both sides must have reached the count, and they do so at different times. With a limit of 2
    // the counts may stand at 3 and 2, which a test for equality would miss; middleShot_ keeps it
    // to one picture.
    if (!middleShot_ && scene->getPlayerTurns() >= kMiddleShotTurns &&
        scene->getOpponentTurns() >= kMiddleShotTurns) {
        middleShot_ = true;
        shoot("match-middle");
    }
    // The log and the pictures above go on when a person plays; just the taps are left out.
    return options_.autoplay ? match_->next(scene) : MatchAutoPlayer::Action{};
}

namespace {

// The node must exist: there is no test for null here, so callers check first.
MatchAutoPlayer::Action tapOn(const engine::Node* node) {
    return {MatchAutoPlayer::Action::Kind::TAP, RunningScreen::centreOf(node)};
}

}  // namespace

MatchAutoPlayer::Action OnlinePlayer::onResults() {
    // The matching screen coming up after a result shows that the rematch is under way, whoever
    // asked for it. Raising round_ to 2 closes this branch and askForRematch(), and gives the
    // later log line and pictures their rematch form.
    if (options_.rematch && round_ == 1 && RunningScreen::layer<MultiPlayerMatchingScene>()) {
        std::fprintf(log_, "online: the rematch is on its way\n");
        ++round_;
        stage_ = Stage::kMatching;
        frames_ = 0;
        opponentFoundAt_ = -1;
        return {};
    }
    auto* results = RunningScreen::layer<GameCompletedScene>();
    // With a person playing, this takes the picture and leaves the rest to them, without ending
    // the run. A scripted run comes here while the results screen is not up, and gives up after
    // kRematchLimitFrames.
    if (!options_.autoplay || !results) {
        if (frames_ == kResultsShotFrames) shoot("results");
        if (options_.autoplay && frames_ > kRematchLimitFrames) fail("the rematch does not start");
        return {};
    }
    // The online results tutorial covers the screen until its OK, as a player would tap it.
    if (results->isTutorialPending()) {
        engine::Node* ok = results->getOverlay()->getChildByTag(GameCompletedScene::kTutorialOkTag);
        // Spaces the taps: with kFramesPerTap at 6 they fall on frames 6, 12, 18 and so on, and
        // are repeated until the tutorial is no longer pending.
        if (!ok || frames_ % MatchAutoPlayer::kFramesPerTap != 0) return {};
        return tapOn(ok);
    }
    // Fixed once, in the first frame without a tutorial. If kClearFrames were 30 and
    // kResultsShotFrames 120, a tutorial gone by frame 300 would give max(330, 120) = 330, and no
    // tutorial at all max(31, 120) = 120.
    if (resultsShotAt_ < 0) resultsShotAt_ = std::max(frames_ + kClearFrames, kResultsShotFrames);
    if (frames_ == resultsShotAt_) shoot("results");
    // Nothing is pressed up to and including the picture's frame, or a tap could change the screen
    // before it is taken.
    if (frames_ <= resultsShotAt_) return {};
    if (options_.rematch && round_ == 1) return askForRematch(*results);
    // Reached when no rematch is wanted or it has been played; the results stay up a little longer
    // before the run ends.
    if (frames_ >= resultsShotAt_ + kLingerFrames) done_ = true;
    return {};
}

// Reads how the rematch stands from the tag of the results screen's positive button. It looks at
// every kFramesPerTap-th frame only, so that after a tap the button has time to change before it
// is read again.
MatchAutoPlayer::Action OnlinePlayer::askForRematch(GameCompletedScene& results) {
    if (frames_ % MatchAutoPlayer::kFramesPerTap != 0) return {};
    engine::Sprite* positive = results.getPositiveButton();
    const int tag = positive->getTag();
    if (tag == GameCompletedScene::kLobbyTag) {
        fail("the rematch cannot be played: " + results.getMessage());
        return {};
    }
    // Nothing is tapped under these two tags: the run waits for the matching screen, which
    // onResults() looks for, or for the limit. rematchAsked_ keeps the picture to one.
    if (tag == GameCompletedScene::kWaitingTag || tag == GameCompletedScene::kUsedTag) {
        if (!rematchAsked_) {
            rematchAsked_ = true;
            shoot("rematch-asked");
        }
        if (frames_ > kRematchLimitFrames) fail("the rematch does not start");
        return {};
    }
    // A button with another tag is left alone and looked at again some frames later.
    if (tag != GameCompletedScene::kRematchTag && tag != GameCompletedScene::kAcceptTag) return {};
    std::fprintf(log_, "online: %s\n",
                 tag == GameCompletedScene::kRematchTag ? "asking for a rematch"
                                                        : "accepting the opponent's rematch");
    return tapOn(positive);
}

// One name is held at a time, so a new request replaces the one before. In the second round
// "results" becomes "rematch-results", which keeps it apart from the first match's picture.
void OnlinePlayer::shoot(const std::string& name) {
    shot_ = round_ > 1 ? "rematch-" + name : name;
}

// The order of the branches matters: events tested before the kResults branch are handled in any
// stage, those after it are dropped once the match is over. Of the latter, a lost opponent or
// connection fails the run during matching, while in the match itself it is merely logged.
void OnlinePlayer::onEvent(const std::string& name) {
    if (name == events::EVENT_MP_OPPONENT_FOUND) {
        const engine::ValueMap& map = MultiplayerEngine::getInstance()->getMatchParameterMap();
        const bool creator = engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool();
        std::fprintf(log_, "online: the opponent is %s (%s); this side %s the rule\n",
                     text(map, matchkeys::GAME_OPPONENT_NAME).c_str(),
                     text(map, matchkeys::GAME_OPPONENT_ID).c_str(),
                     creator ? "draws" : "waits for");
        opponentFoundAt_ = frames_;
    } else if (name == events::EVENT_MP_INVITE_ROOM_CREATED) {
        std::fprintf(log_, "online: the invite room is open; the invitation is on its way\n");
    } else if (name == events::EVENT_MP_NEW_CHALLENGE) {
        std::fprintf(log_, "online: a challenge has arrived\n");
    } else if (name == events::EVENT_FB_CONNECTED) {
        const engine::ValueMap& user = VGame::getInstance()->getUserData();
        std::fprintf(log_, "online: logged in as %s (%s)\n", text(user, keys::USER_NAME).c_str(),
                     text(user, keys::USER_ID).c_str());
    } else if (name == events::EVENT_INVITATION_DECLINED) {
        // Just a mark, which onLobbyAnswer() reads when it next looks at the settled lobby.
        declineSent_ = true;
    } else if (stage_ == Stage::kResults) {
        // Once the match is over, the other side going away is the normal end; before a rematch
        // the results screen's button says so.
        return;
    } else if (name == events::EVENT_MP_OPPONENT_LEFT) {
        std::fprintf(log_, "online: the opponent left\n");
        if (stage_ == Stage::kMatching) fail("the opponent left before the match");
    } else if (name == events::EVENT_MP_ON_CLOSED) {
        std::fprintf(log_, "online: the connection to the match server closed\n");
        if (stage_ == Stage::kMatching) fail("no connection to the match server");
    } else if (name == events::EVENT_MP_ROOM_EXPIRED) {
        if (stage_ == Stage::kMatching) fail("nobody came to the room");
    } else if (name == events::EVENT_MP_INVITE_DECLINED) {
        // The matching screen shows the news on this frame; the run ends on the next.
        if (stage_ == Stage::kMatching) declined_ = true;
    }
}

// Sets the marks and leaves stage_ as it is. Callers have to return by themselves, and since
// next() does not test done_, whoever runs the loop must stop calling it.
void OnlinePlayer::fail(const std::string& why) {
    std::fprintf(log_, "online: no match: %s\n", why.c_str());
    failed_ = true;
    done_ = true;
}
