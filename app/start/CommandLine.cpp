/*
 * Turns registered options into a parser and a usage text. Each registering method builds an
 * Option whose read closure checks one value and, if it fits, hands back a second closure that
 * writes the target. parse checks from left to right, collects the writes and runs them only once
 * the whole line has passed, while usage prints the same Option list. Targets are held by
 * reference, so they must outlive the last parse.
 */
#include "app/start/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

namespace {

constexpr const char* kHelp = "--help";
constexpr const char* kShortHelp = "-h";
constexpr std::size_t kHelpColumn = 22;
constexpr std::size_t kLineWidth = 100;

// The words of text in lines of at most width characters (a longer word stands alone).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    // Starts with one empty line, so back() is valid at once and an empty text still yields a line
    // for usage to end.
    std::vector<std::string> lines(1);
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= width) {
            // At width 10, "ab cdefgh" joins as 2 + 1 + 6 = 9; a following "ijk" would make 13, so
            // it starts a new line.
            line += " " + word;
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

bool readWhole(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no leading plus. For "3x" it succeeds but stops at the
    // x, so stop must equal end; a number too large for 64 bits comes back as an error.
    if (text.empty() || error != std::errc() || stop != end) return false;
    if (value < min || value > max) return false;
    out = value;
    return true;
}

std::string range(std::int64_t min, std::int64_t max) {
    return "from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string decimalText(double value) {
    std::ostringstream out;
    // Streaming gives "0.5" where std::to_string would give "0.500000".
    out << value;
    return out.str();
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

void CommandLine::section(const std::string& title) {
    currentSection_ = title;
}

void CommandLine::flag(const std::string& name, const std::string& help, bool& target) {
    // An empty valueName marks a flag: parse then takes no value from the next argument.
    add({name, "", help, "", currentSection_,
         [&target](const std::string&, std::function<void()>& apply) {
             apply = [&target] { target = true; };
             return true;
         }});
}

void CommandLine::addNumber(const std::string& name, const std::string& what,
                            const std::string& help, std::int64_t min, std::int64_t max,
                            std::function<void(std::int64_t)> set) {
    add({name, "N", help, what + " " + range(min, max), currentSection_,
         [min, max, set = std::move(set)](const std::string& value, std::function<void()>& apply) {
             std::int64_t n = 0;
             if (!readWhole(value, min, max, n)) return false;
             apply = [set, n] { set(n); };
             return true;
         }});
}

void CommandLine::decimal(const std::string& name, const std::string& what, const std::string& help,
                          double min, double max, float& target) {
    add({name, "S", help, what + " from " + decimalText(min) + " to " + decimalText(max),
         currentSection_,
         [min, max, &target](const std::string& value, std::function<void()>& apply) {
             double n = 0;
             const char* end = value.data() + value.size();
             // from_chars also reads "inf" and "nan". A NaN would slip through both range
             // comparisons, as each is false for it, so isfinite turns it away.
             const auto [stop, error] = std::from_chars(value.data(), end, n);
             if (value.empty() || error != std::errc() || stop != end || !std::isfinite(n) ||
                 n < min || n > max) {
                 return false;
             }
             apply = [&target, n] { target = static_cast<float>(n); };
             return true;
         }});
}

void CommandLine::text(const std::string& name, const std::string& valueName,
                       const std::string& help, std::string& target) {
    text(name, valueName, "a " + valueName, help, nullptr, target);
}

void CommandLine::text(const std::string& name, const std::string& valueName,
                       const std::string& what, const std::string& help,
                       std::function<bool(const std::string&)> accepts, std::string& target) {
    add({name, valueName, help, what, currentSection_,
         [&target, accepts = std::move(accepts)](const std::string& value,
                                                 std::function<void()>& apply) {
             if (value.empty() || (accepts && !accepts(value))) return false;
             // Captures value by copy, since the string in parse is gone when the writes run.
             apply = [&target, value] { target = value; };
             return true;
         }});
}

void CommandLine::pair(const std::string& name, const std::string& what,
                       const std::string& valueName, char separator, const std::string& help,
                       std::int64_t min, std::int64_t max, int& first, int& second) {
    add({name, valueName, help, what + " " + valueName + ", each " + range(min, max),
         currentSection_,
         [=, &first, &second](const std::string& value, std::function<void()>& apply) {
             const auto split = value.find(separator);
             // With an x as separator, "800x600" splits at index 3 into "800" and "600". Only the
             // first separator counts, so "1x2x3" leaves "2x3" for the second half and is refused,
             // as is an empty half.
             if (split == std::string::npos) return false;
             std::int64_t a = 0, b = 0;
             if (!readWhole(value.substr(0, split), min, max, a) ||
                 !readWhole(value.substr(split + 1), min, max, b)) {
                 return false;
             }
             apply = [&first, &second, a, b] {
                 first = static_cast<int>(a);
                 second = static_cast<int>(b);
             };
             return true;
         }});
}

void CommandLine::add(Option option) {
    options_.push_back(std::move(option));
}

const CommandLine::Option* CommandLine::find(const std::string& name) const {
    const auto it = std::find_if(options_.begin(), options_.end(),
                                 [&](const Option& option) { return option.name == name; });
    // The pointer leads into options_, so it holds only until the next option is added. Of two
    // options with one name, the first is found.
    return it == options_.end() ? nullptr : &*it;
}

std::string CommandLine::refusal(const std::string& text) const {
    return program_ + ": " + text + " (" + kHelp + " lists the options)";
}

CommandLine::Result CommandLine::parse(int argc, const char* const argv[]) const {
    // Looks at the whole line before a refusal can arise, so a help name counts even where another
    // option's value would stand.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == kHelp || arg == kShortHelp) return {Outcome::HELP, ""};
    }
    std::vector<std::function<void()>> writes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* option = find(arg);
        if (!option) return {Outcome::REFUSED, refusal("unknown argument \"" + arg + "\"")};
        std::function<void()> apply;
        if (option->valueName.empty()) {
            option->read("", apply);
        } else {
            if (i + 1 >= argc) {
                return {Outcome::REFUSED, refusal(arg + " needs " + option->expects)};
            }
            // Takes the next argument whatever it looks like, so a value may start with dashes.
            const std::string value = argv[++i];
            if (!option->read(value, apply)) {
                return {Outcome::REFUSED,
                        refusal(arg + " \"" + value + "\" is not " + option->expects)};
            }
        }
        writes.push_back(std::move(apply));
    }
    // Runs in the order of the arguments, so an option given twice keeps its last value.
    for (const auto& write : writes) write();
    return {};
}

std::string CommandLine::usage() const {
    std::ostringstream out;
    out << "usage: " << program_ << " [options]\n" << summary_ << "\n";
    std::string section;
    bool first = true;
    const auto line = [&out](const std::string& left, const std::string& help) {
        out << "  " << left;
        // A left part of 8 characters gets 22 - 8 - 2 = 12 blanks. From 20 characters on, the help
        // moves to the next row, so the two never touch.
        if (left.size() + 2 < kHelpColumn) {
            out << std::string(kHelpColumn - left.size() - 2, ' ');
        } else {
            out << "\n" << std::string(kHelpColumn, ' ');
        }
        const std::vector<std::string> lines = wrapped(help, kLineWidth - kHelpColumn);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out << std::string(kHelpColumn, ' ');
            out << lines[i] << "\n";
        }
    };
    for (const Option& option : options_) {
        // first makes the opening blank line appear even when the first option has no section, as
        // its title then equals the empty section.
        if (first || option.sectionTitle != section) {
            out << "\n";
            if (!option.sectionTitle.empty()) out << option.sectionTitle << ":\n";
            section = option.sectionTitle;
            first = false;
        }
        const std::string left =
            option.valueName.empty() ? option.name : option.name + " " + option.valueName;
        line(left, option.help);
    }
    out << "\n";
    // parse handles the help names itself, so they stand in no Option and get their row here.
    line(std::string(kHelp) + ", " + kShortHelp, "prints this and exits");
    return out.str();
}
