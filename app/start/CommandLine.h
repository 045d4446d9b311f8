// CommandLine: the one parser of the arguments of the game's executables. Each executable lists
// its options (flags, whole numbers with their range, decimal numbers, texts, pairs of numbers
// such as a size WxH) with a line of help; the parser reads the arguments against that list and
// either fills the targets, or says why it cannot use an argument, naming it and what it expects.
//
// Promises:
// - It prints nothing: the caller prints the refusal or the usage before any of the game runs.
// - A number counts only when the whole argument is a decimal number inside its range: "abc",
//   "3x", "" and "99" for a range of 1 to 9 are refused.
// - "--help" or "-h" anywhere asks for the usage, whatever else the arguments hold.
// - Targets are written only when the whole line is accepted.
//
// Thread rules: an instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CommandLine {
public:
    enum class Outcome { RUN, HELP, REFUSED };
    struct Result {
        Outcome outcome = Outcome::RUN;
        // The refusal, starting with the program's name; empty unless refused.
        std::string message;
    };

    // program names the executable in messages and in the usage; summary opens the usage.
    CommandLine(std::string program, std::string summary);

    // Starts a group of options in the usage; options before the first one stand ungrouped.
    void section(const std::string& title);
    void flag(const std::string& name, const std::string& help, bool& target);
    // what names one value ("a story"); the range is added to it in messages and the usage.
    template <typename T>
    void number(const std::string& name, const std::string& what, const std::string& help,
                std::int64_t min, std::int64_t max, T& target) {
        addNumber(name, what, help, min, max,
                  [&target](std::int64_t value) { target = static_cast<T>(value); });
    }
    void decimal(const std::string& name, const std::string& what, const std::string& help,
                 double min, double max, float& target);
    void text(const std::string& name, const std::string& valueName, const std::string& help,
              std::string& target);
    // A text that accepts takes; what names such a text in messages ("a link gsp://…").
    void text(const std::string& name, const std::string& valueName, const std::string& what,
              const std::string& help, std::function<bool(const std::string&)> accepts,
              std::string& target);
    // Two whole numbers joined by separator ("800x600", "10,20"), each in the range.
    void pair(const std::string& name, const std::string& what, const std::string& valueName,
              char separator, const std::string& help, std::int64_t min, std::int64_t max,
              int& first, int& second);

    Result parse(int argc, const char* const argv[]) const;
    std::string usage() const;

private:
    struct Option {
        std::string name;
        // Shown after the name in the usage ("N", "DIR"); empty for a flag.
        std::string valueName;
        std::string help;
        // What the value must be, for messages: "a story from 1 to 9".
        std::string expects;
        std::string sectionTitle;
        // False when the value cannot be used; otherwise stores what apply() will write.
        std::function<bool(const std::string& value, std::function<void()>& apply)> read;
    };

    void addNumber(const std::string& name, const std::string& what, const std::string& help,
                   std::int64_t min, std::int64_t max, std::function<void(std::int64_t)> set);
    void add(Option option);
    const Option* find(const std::string& name) const;
    std::string refusal(const std::string& text) const;

    std::string program_;
    std::string summary_;
    std::string currentSection_;
    std::vector<Option> options_;
};
