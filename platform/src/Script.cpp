// The script runner: parses a whole script first (so a typo on line 40 is
// reported before line 1 has run), then runs the commands one by one on the
// driver. Every failure is reported as "FILE:LINE: message".
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "DriverProbe.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Files.h"

namespace pf {

namespace {

enum class Op { TAP, TAP_NODE, SWIPE, KEY_BACK, BACKGROUND, FOREGROUND, WAIT, WAIT_IDLE, SHOT, EXPECT, DUMP };

struct Command {
    int line = 0;
    Op op = Op::DUMP;
    std::vector<double> numbers;
    std::string text;
};

struct ParseError {
    std::string message;
};

constexpr double DEFAULT_IDLE_TIMEOUT = 10.0;

// Splits a line into words; "..." is one word, with \" and \\ inside.
// `quotedWord` tells which words were quoted.
std::optional<ParseError> tokenize(const std::string& line, std::vector<std::string>& words,
                                   std::vector<bool>& quotedWord) {
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
            words.push_back(word);
            quotedWord.push_back(false);
            continue;
        }
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                word += line[i++];
            } else {
                word += c;
            }
        }
        if (!closed) return ParseError{"unterminated quoted text"};
        words.push_back(word);
        quotedWord.push_back(true);
    }
    return std::nullopt;
}

std::optional<double> parseNumber(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads `count` non-negative numbers from words[1..].
std::optional<ParseError> parseNumbers(const std::vector<std::string>& words, size_t count, const char* usage,
                                       Command& command) {
    if (words.size() != count + 1) return ParseError{std::string("usage: ") + usage};
    for (size_t i = 1; i <= count; ++i) {
        const std::optional<double> value = parseNumber(words[i]);
        if (!value) return ParseError{"not a number: \"" + words[i] + "\" (usage: " + usage + ")"};
        if (*value < 0) return ParseError{"negative value: " + words[i] + " (usage: " + usage + ")"};
        command.numbers.push_back(*value);
    }
    return std::nullopt;
}

std::optional<ParseError> parseNoArguments(const std::vector<std::string>& words) {
    if (words.size() != 1) return ParseError{"\"" + words[0] + "\" takes no arguments"};
    return std::nullopt;
}

std::optional<ParseError> parseOneWord(const std::vector<std::string>& words, const char* usage, Command& command) {
    if (words.size() != 2 || words[1].empty()) return ParseError{std::string("usage: ") + usage};
    command.text = words[1];
    return std::nullopt;
}

std::optional<ParseError> parseShot(const std::vector<std::string>& words, Command& command) {
    if (auto error = parseOneWord(words, "shot FILE.png", command)) return error;
    const std::string& file = command.text;
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
        return ParseError{"the screenshot must be a .png file: \"" + file + "\""};
    }
    return std::nullopt;
}

std::optional<ParseError> parseExpect(const std::vector<std::string>& words, const std::vector<bool>& quotedWord,
                                      Command& command) {
    if (words.size() != 2 || !quotedWord[1]) return ParseError{"usage: expect \"TEXT\""};
    command.text = words[1];
    return std::nullopt;
}

std::optional<ParseError> parseWaitIdle(const std::vector<std::string>& words, Command& command) {
    if (words.size() == 1) {
        command.numbers.push_back(DEFAULT_IDLE_TIMEOUT);
        return std::nullopt;
    }
    return parseNumbers(words, 1, "wait-idle [TIMEOUT_SECONDS]", command);
}

std::optional<Op> commandOp(const std::string& name) {
    static const std::pair<const char*, Op> table[] = {
        {"tap", Op::TAP},           {"tap-node", Op::TAP_NODE},     {"swipe", Op::SWIPE},
        {"key", Op::KEY_BACK},      {"background", Op::BACKGROUND}, {"foreground", Op::FOREGROUND},
        {"wait", Op::WAIT},         {"wait-idle", Op::WAIT_IDLE},   {"shot", Op::SHOT},
        {"expect", Op::EXPECT},     {"dump", Op::DUMP},
    };
    for (const auto& [word, op] : table) {
        if (name == word) return op;
    }
    return std::nullopt;
}

std::optional<ParseError> parseArguments(const std::vector<std::string>& words, const std::vector<bool>& quotedWord,
                                         Command& command) {
    switch (command.op) {
        case Op::TAP: return parseNumbers(words, 2, "tap X Y", command);
        case Op::TAP_NODE: return parseOneWord(words, "tap-node NAME", command);
        case Op::SWIPE: return parseNumbers(words, 4, "swipe X1 Y1 X2 Y2", command);
        case Op::KEY_BACK:
            if (words.size() != 2 || words[1] != "back") return ParseError{"usage: key back (the only key)"};
            return std::nullopt;
        case Op::WAIT: return parseNumbers(words, 1, "wait SECONDS", command);
        case Op::WAIT_IDLE: return parseWaitIdle(words, command);
        case Op::SHOT: return parseShot(words, command);
        case Op::EXPECT: return parseExpect(words, quotedWord, command);
        case Op::BACKGROUND:
        case Op::FOREGROUND:
        case Op::DUMP: return parseNoArguments(words);
    }
    return ParseError{"unhandled command"};
}

std::optional<ParseError> parseCommand(const std::vector<std::string>& words, const std::vector<bool>& quotedWord,
                                       Command& command) {
    const std::optional<Op> op = quotedWord[0] ? std::nullopt : commandOp(words[0]);
    if (!op) return ParseError{"unknown command \"" + words[0] + "\""};
    command.op = *op;
    return parseArguments(words, quotedWord, command);
}

std::string locate(const std::string& name, int line, const std::string& message) {
    return name + ":" + std::to_string(line) + ": " + message;
}

// Parses every line; on the first error writes it and returns false.
bool parseScript(const std::string& text, const std::string& name, std::vector<Command>& commands,
                 std::ostream& err) {
    std::istringstream input(text);
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> words;
        std::vector<bool> quotedWord;
        Command command;
        command.line = number;
        std::optional<ParseError> error = tokenize(line, words, quotedWord);
        if (!error) error = parseCommand(words, quotedWord, command);
        if (error) {
            err << locate(name, number, error->message) << '\n';
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

std::optional<std::string> checkInFrame(float x, float y) {
    const View* view = Director::getInstance()->getOpenGLView();
    if (!view) return std::string("no view to send input to");
    const Size frame = view->getFrameSize();
    if (x < frame.width && y < frame.height) return std::nullopt;
    std::ostringstream message;
    message << "point (" << x << ", " << y << ") is outside the frame " << frame.width << "x" << frame.height;
    return message.str();
}

std::string visibleTextList(const Driver& driver) {
    std::string list;
    for (const std::string& text : driver.visibleTexts()) {
        if (list.size() > 300) return list + ", ...";
        list += (list.empty() ? "\"" : ", \"") + text + "\"";
    }
    return list.empty() ? "none" : list;
}

std::optional<std::string> runPointer(Driver& driver, const Command& command) {
    const std::vector<double>& n = command.numbers;
    const auto f = [&](size_t i) { return static_cast<float>(n[i]); };
    if (auto error = checkInFrame(f(0), f(1))) return error;
    if (command.op == Op::TAP) {
        driver.tap(f(0), f(1));
        return std::nullopt;
    }
    if (auto error = checkInFrame(f(2), f(3))) return error;
    driver.swipe(f(0), f(1), f(2), f(3));
    return std::nullopt;
}

std::optional<std::string> runShot(Driver& driver, const std::string& file) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty() && !FileUtils::getInstance().isDirectoryExist(parent.string())) {
        FileUtils::getInstance().createDirectory(parent.string());
    }
    if (!driver.screenshot(file)) return "cannot save the screenshot \"" + file + "\"";
    return std::nullopt;
}

std::optional<std::string> runCommand(Driver& driver, const Command& command, std::ostream& out) {
    switch (command.op) {
        case Op::TAP:
        case Op::SWIPE: return runPointer(driver, command);
        case Op::TAP_NODE:
            if (!driver.tapNode(command.text)) return "no visible node named \"" + command.text + "\"";
            return std::nullopt;
        case Op::KEY_BACK: driver.keyBack(); return std::nullopt;
        case Op::BACKGROUND: driver.background(); return std::nullopt;
        case Op::FOREGROUND: driver.foreground(); return std::nullopt;
        case Op::WAIT: driver.advance(command.numbers[0]); return std::nullopt;
        case Op::WAIT_IDLE:
            if (driver.waitIdle(command.numbers[0])) return std::nullopt;
            return "wait-idle timed out after " + std::to_string(command.numbers[0]) + " s: " + describeBusy();
        case Op::SHOT: return runShot(driver, command.text);
        case Op::EXPECT:
            if (driver.isTextVisible(command.text)) return std::nullopt;
            return "expected text \"" + command.text + "\" is not visible; visible texts: " + visibleTextList(driver);
        case Op::DUMP: out << driver.dump() << std::flush; return std::nullopt;
    }
    return std::string("unhandled command");
}

}  // namespace

int runScriptText(Driver& driver, const std::string& text, const std::string& name, std::ostream& out,
                  std::ostream& err) {
    std::vector<Command> commands;
    if (!parseScript(text, name, commands, err)) return 1;
    // The first frame: a scene set up at launch only takes the stage in it,
    // and no user can act before the first frame is shown.
    driver.step();
    for (const Command& command : commands) {
        if (const std::optional<std::string> error = runCommand(driver, command, out)) {
            err << locate(name, command.line, *error) << '\n';
            return 1;
        }
        // A command may have quit the application (an exit button); what
        // follows has nothing left to act on.
        if (Director::getInstance()->hasEnded()) break;
    }
    return 0;
}

int runScript(Driver& driver, const std::string& scriptPath, std::ostream& out, std::ostream& err) {
    const FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(scriptPath)) {
        err << scriptPath << ": cannot open the script\n";
        return 1;
    }
    return runScriptText(driver, files.getStringFromFile(scriptPath), scriptPath, out, err);
}

}  // namespace pf
