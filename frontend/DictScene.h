// DictScene: the dictionary screen, where the player looks words up outside a match. While the
// player types it lists up to five dictionary words that continue the text; when nothing does
// and the text is no word either, it offers to submit the text for review, which goes to the
// host. Opening it marks the dictionary as seen ("dict-opened"), so the home screen drops its
// badge.
//
// Promises:
// - The query is the field's text without spaces and in lower case; every keystroke refreshes
//   the list kRefreshDelay later, from the text of that moment.
// - Only a letter a to z ever names a word list, whatever the first character typed.
// - A submission is reported as a success only when it was sent: a query of fewer than two
//   characters is not sent, and the player is told why.
// - A touch that no button or other listener takes closes the soft keyboard.
//
// Thread rules: main thread only. Its refreshes and keyed timer run only while it is the running
// screen.
#pragma once

#include <string>
#include <vector>

#include "core/VLayer.h"
#include "engine/input/TextFieldDelegate.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
class Scene;
class TextField;
}  // namespace engine

class DictScene : public VLayer, public engine::TextFieldDelegate {
public:
    static constexpr int kCloseTag = 1;
    static constexpr int kInviteTag = 2;
    static constexpr int kInputTag = 3;
    static constexpr int kSearchTag = 4;
    static constexpr int kSubmitTag = 5;
    // The catch-all listener comes after every other one.
    static constexpr int kCatchAllPriority = 10;
    static constexpr float kRefreshDelay = 0.1f;
    static constexpr float kAttachDelay = 0.5f;
    static constexpr const char* kAttachKey = "attach";
    static constexpr int kSuggestionCount = 4;
    static constexpr const char* kPlaceholder = "Search for a word...";
    static constexpr const char* kSubmitted = "Word submitted successfully!";
    static constexpr const char* kTooShort = "Please type a word of two letters or more.";
    static constexpr const char* kMessageTitle = "Glyphspar";

    // Names of nodes, for tests and the scripted player.
    static constexpr const char* kContentName = "content";
    static constexpr const char* kHelpName = "help";
    static constexpr const char* kNoMatchName = "noMatch";
    static constexpr const char* kSuggestionName = "suggestion";

    ~DictScene() override;

    static engine::Scene* createScene();

    // The text field's text without spaces (code 32) and with A to Z lower-cased.
    std::string getCurrentValueStr() const;
    // Asks for one refresh of the content area kRefreshDelay from now.
    void updateContent();
    // The query has two characters or more and is a word of the player's list.
    bool isWordValid();
    void populateNoMatch();

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onBackButtonPressed() override;

    bool onTextFieldAttachWithIME(engine::TextField* sender) override;
    bool onTextFieldDetachWithIME(engine::TextField* sender) override;
    bool onTextFieldInsertText(engine::TextField* sender, const char* text,
                               std::size_t length) override;
    bool onTextFieldDeleteBackward(engine::TextField* sender, const char* deleted,
                                   std::size_t length) override;

    engine::TextField* getTextField() const { return textField_; }
    const std::vector<std::string>& getSuggestions() const { return suggestions_; }
    engine::Node* getContent() const { return content_; }

private:
    DictScene();
    bool setUp();
    void addHeader();
    void addInput();
    void refresh();
    void showHelp();
    void showSuggestions();
    void submit();
    void closeKeyboard();

    engine::TextField* textField_ = nullptr;
    engine::Node* content_ = nullptr;
    engine::Node* submit_ = nullptr;
    std::vector<std::string> suggestions_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> catchAll_;
};
