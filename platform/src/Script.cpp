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
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"
#include "platform/TextWrap.h"

namespace pf {

namespace {

enum class Op {
    TAP,
    TAP_NODE,
    TAP_TEXT,
    DOWN,
    MOVE,
    UP,
    SWIPE,
    KEY,
    TYPE,
    BACKGROUND,
    FOREGROUND,
    WAIT,
    WAIT_IDLE,
    SHOT,
    EXPECT,
    EXPECT_NOT,
    EXPECT_COUNT,
    SCROLL_TO,
    EXPECT_SPOKEN,
    EXPECT_URL,
    EXPECT_SETTING,
    EXPECT_EVENT,
    SPEECH_NOT_READY,
    RESIZE,
    DUMP
};

struct Command {
    int line = 0;
    Op op = Op::DUMP;
    std::vector<double> numbers;
    std::string text;
    std::string value;  // expect-setting's VALUE
    KeyCode key = KeyCode::NONE;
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

// A frame is whole pixels, at least one each way.
std::optional<ParseError> parseResize(const std::vector<std::string>& words, Command& command) {
    const char* usage = "resize WIDTH HEIGHT";
    if (auto error = parseNumbers(words, 2, usage, command)) return error;
    for (const double value : command.numbers)
        if (value < 1 || value != std::floor(value))
            return ParseError{std::string("a frame is whole pixels, at least 1 (usage: ") + usage + ")"};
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

// "TEXT" (quoted) and then `count` optional-or-required numbers.
std::optional<ParseError> parseQuotedThenNumber(const std::vector<std::string>& words,
                                                const std::vector<bool>& quotedWord, bool numberRequired,
                                                const char* usage, Command& command) {
    const size_t wanted = numberRequired ? 3 : words.size();
    if (words.size() < 2 || words.size() > 3 || words.size() != wanted || !quotedWord[1])
        return ParseError{std::string("usage: ") + usage};
    command.text = words[1];
    if (words.size() == 3) {
        const std::optional<double> value = parseNumber(words[2]);
        const bool fits = value && *value == std::floor(*value) && *value >= (numberRequired ? 0 : 1);
        if (!fits) return ParseError{"not a count: \"" + words[2] + "\" (usage: " + usage + ")"};
        command.numbers.push_back(*value);
    }
    return std::nullopt;
}

std::optional<ParseError> parseSwipe(const std::vector<std::string>& words, Command& command) {
    const char* usage = "swipe X1 Y1 X2 Y2 [SECONDS]";
    if (words.size() == 6) return parseNumbers(words, 5, usage, command);
    if (auto error = parseNumbers(words, 4, usage, command)) return error;
    command.numbers.push_back(0.25);
    return std::nullopt;
}

std::optional<ParseError> parseKey(const std::vector<std::string>& words, Command& command) {
    const char* usage = "usage: key back|escape|left|right|up|down|enter|space|backspace|pageup|pagedown|home|end";
    if (words.size() != 2) return ParseError{usage};
    command.key = keyCodeFromName(words[1]);
    if (command.key == KeyCode::NONE) return ParseError{"unknown key \"" + words[1] + "\" (" + usage + ")"};
    return std::nullopt;
}

std::optional<ParseError> parseSetting(const std::vector<std::string>& words, Command& command) {
    if (words.size() != 3 || words[1].empty()) return ParseError{"usage: expect-setting KEY VALUE"};
    command.text = words[1];
    command.value = words[2];
    return std::nullopt;
}

std::optional<ParseError> parseQuoted(const std::vector<std::string>& words, const std::vector<bool>& quotedWord,
                                      const char* usage, Command& command) {
    if (words.size() != 2 || !quotedWord[1]) return ParseError{std::string("usage: ") + usage};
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

const std::pair<const char*, Op> kCommands[] = {
    {"tap", Op::TAP},
    {"tap-node", Op::TAP_NODE},
    {"tap-text", Op::TAP_TEXT},
    {"down", Op::DOWN},
    {"move", Op::MOVE},
    {"up", Op::UP},
    {"swipe", Op::SWIPE},
    {"key", Op::KEY},
    {"type", Op::TYPE},
    {"background", Op::BACKGROUND},
    {"foreground", Op::FOREGROUND},
    {"wait", Op::WAIT},
    {"wait-idle", Op::WAIT_IDLE},
    {"shot", Op::SHOT},
    {"expect", Op::EXPECT},
    {"expect-not", Op::EXPECT_NOT},
    {"expect-count", Op::EXPECT_COUNT},
    {"scroll-to", Op::SCROLL_TO},
    {"expect-spoken", Op::EXPECT_SPOKEN},
    {"expect-url", Op::EXPECT_URL},
    {"expect-setting", Op::EXPECT_SETTING},
    {"expect-event", Op::EXPECT_EVENT},
    {"speech-not-ready", Op::SPEECH_NOT_READY},
    {"resize", Op::RESIZE},
    {"dump", Op::DUMP},
};

std::optional<Op> commandOp(const std::string& name) {
    for (const auto& [word, op] : kCommands) {
        if (name == word) return op;
    }
    return std::nullopt;
}

std::optional<ParseError> parseArguments(const std::vector<std::string>& words, const std::vector<bool>& quotedWord,
                                         Command& command) {
    switch (command.op) {
    case Op::TAP: return parseNumbers(words, 2, "tap X Y", command);
    case Op::RESIZE: return parseResize(words, command);
    case Op::TAP_NODE: return parseOneWord(words, "tap-node NAME", command);
    case Op::TAP_TEXT: return parseQuotedThenNumber(words, quotedWord, false, "tap-text \"TEXT\" [N]", command);
    case Op::DOWN: return parseNumbers(words, 2, "down X Y", command);
    case Op::MOVE: return parseNumbers(words, 2, "move X Y", command);
    case Op::UP: return parseNumbers(words, 2, "up X Y", command);
    case Op::SWIPE: return parseSwipe(words, command);
    case Op::KEY: return parseKey(words, command);
    case Op::TYPE: return parseQuoted(words, quotedWord, "type \"TEXT\"", command);
    case Op::WAIT: return parseNumbers(words, 1, "wait SECONDS", command);
    case Op::WAIT_IDLE: return parseWaitIdle(words, command);
    case Op::SHOT: return parseShot(words, command);
    case Op::EXPECT: return parseQuoted(words, quotedWord, "expect \"TEXT\"", command);
    case Op::EXPECT_NOT: return parseQuoted(words, quotedWord, "expect-not \"TEXT\"", command);
    case Op::EXPECT_COUNT: return parseQuotedThenNumber(words, quotedWord, true, "expect-count \"TEXT\" N", command);
    case Op::SCROLL_TO: return parseQuoted(words, quotedWord, "scroll-to \"TEXT\"", command);
    case Op::EXPECT_SPOKEN: return parseQuoted(words, quotedWord, "expect-spoken \"WORD\"", command);
    case Op::EXPECT_URL: return parseOneWord(words, "expect-url URL", command);
    case Op::EXPECT_SETTING: return parseSetting(words, command);
    case Op::EXPECT_EVENT: return parseOneWord(words, "expect-event NAME", command);
    case Op::BACKGROUND:
    case Op::FOREGROUND:
    case Op::SPEECH_NOT_READY:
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
bool parseScript(const std::string& text, const std::string& name, std::vector<Command>& commands, std::ostream& err) {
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

std::string quotedList(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) {
        if (list.size() > 300) return list + ", ...";
        list += (list.empty() ? "\"" : ", \"") + item + "\"";
    }
    return list.empty() ? "none" : list;
}

std::string visibleTextList(const Driver& driver) { return quotedList(driver.visibleTexts()); }

std::optional<std::string> runPointer(Driver& driver, const Command& command) {
    const std::vector<double>& n = command.numbers;
    const auto f = [&](size_t i) { return static_cast<float>(n[i]); };
    if (auto error = checkInFrame(f(0), f(1))) return error;
    switch (command.op) {
    case Op::TAP: driver.tap(f(0), f(1)); return std::nullopt;
    case Op::DOWN: driver.touchDown(f(0), f(1)); return std::nullopt;
    case Op::MOVE: driver.touchMove(f(0), f(1)); return std::nullopt;
    case Op::UP: driver.touchUp(f(0), f(1)); return std::nullopt;
    default: break;
    }
    if (auto error = checkInFrame(f(2), f(3))) return error;
    driver.swipe(f(0), f(1), f(2), f(3), n[4]);
    return std::nullopt;
}

// The checks of what the application did outside the screen.
std::optional<std::string> runServiceCheck(const Command& command) {
    switch (command.op) {
    case Op::EXPECT_SPOKEN: {
        const std::string last = SpeachWords::lastSpokenWord();
        // A word written without stress marks names the word spoken with them.
        if (last == command.text ||
            (TextWrap::withoutMarks(command.text) == command.text && TextWrap::withoutMarks(last) == command.text))
            return std::nullopt;
        return "expected \"" + command.text + "\" to be the last spoken word; it is " +
               (last.empty() ? std::string("none") : "\"" + last + "\"");
    }
    case Op::EXPECT_URL: {
        const std::vector<std::string>& urls = Application::getInstance().getOpenedURLs();
        if (!urls.empty() && urls.back() == command.text) return std::nullopt;
        return "expected the address " + command.text + " to be the last opened; opened: " + quotedList(urls);
    }
    case Op::EXPECT_SETTING: {
        const Settings& settings = Settings::getInstance();
        std::string stored;
        switch (settings.kindOf(command.text)) {
        case Settings::Kind::INTEGER: stored = std::to_string(settings.getIntegerForKey(command.text)); break;
        case Settings::Kind::TEXT: stored = settings.getStringForKey(command.text); break;
        case Settings::Kind::NONE: return "the setting " + command.text + " is not stored";
        case Settings::Kind::OTHER: return "the setting " + command.text + " holds neither a number nor a text";
        }
        if (stored == command.value) return std::nullopt;
        return "the setting " + command.text + " is \"" + stored + "\", not \"" + command.value + "\"";
    }
    case Op::EXPECT_EVENT: {
        const std::vector<std::string>& events = Analytics::loggedEvents();
        for (const std::string& event : events)
            if (event == command.text || event.rfind(command.text + " ", 0) == 0) return std::nullopt;
        return "no analytics event " + command.text + " was logged; logged: " + quotedList(events);
    }
    default: return std::string("unhandled check");
    }
}

std::optional<std::string> runShot(Driver& driver, const std::string& file) {
    // Relative to the current directory, with every missing folder made
    // (FileUtils would take a relative folder from among the asset folders).
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(file, failed);
    if (!failed && path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), failed);
    if (failed || !driver.screenshot(path.string())) return "cannot save the screenshot \"" + file + "\"";
    return std::nullopt;
}

std::optional<std::string> runCommand(Driver& driver, const Command& command, std::ostream& out) {
    switch (command.op) {
    case Op::TAP:
    case Op::DOWN:
    case Op::MOVE:
    case Op::UP:
    case Op::SWIPE: return runPointer(driver, command);
    case Op::TAP_NODE: return driver.tapNodeChecked(command.text);
    case Op::TAP_TEXT:
        return driver.tapText(command.text, command.numbers.empty() ? 1 : static_cast<int>(command.numbers[0]));
    case Op::KEY: driver.key(command.key); return std::nullopt;
    case Op::TYPE: driver.typeText(command.text); return std::nullopt;
    case Op::SPEECH_NOT_READY: SpeachWords::setForcedNotReady(true); return std::nullopt;
    case Op::RESIZE:
        if (driver.resize(command.numbers[0], command.numbers[1])) return std::nullopt;
        return std::string("no window to resize");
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
    case Op::EXPECT_NOT:
        if (!driver.isTextVisible(command.text)) return std::nullopt;
        return "text \"" + command.text + "\" is visible, expected it not to be";
    case Op::EXPECT_COUNT: {
        const size_t count = driver.countText(command.text);
        if (count == static_cast<size_t>(command.numbers[0])) return std::nullopt;
        return "text \"" + command.text + "\" is shown " + std::to_string(count) + " time(s), expected " +
               std::to_string(static_cast<long>(command.numbers[0]));
    }
    case Op::SCROLL_TO: return driver.scrollTo(command.text);
    case Op::EXPECT_SPOKEN:
    case Op::EXPECT_URL:
    case Op::EXPECT_SETTING:
    case Op::EXPECT_EVENT: return runServiceCheck(command);
    case Op::DUMP: out << driver.dump() << std::flush; return std::nullopt;
    }
    return std::string("unhandled command");
}

}  // namespace

std::vector<std::string> scriptCommandNames() {
    std::vector<std::string> names;
    for (const auto& command : kCommands) names.push_back(command.first);
    return names;
}

bool checkScriptText(const std::string& text, const std::string& name, std::ostream& err) {
    std::vector<Command> commands;
    return parseScript(text, name, commands, err);
}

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
    // NOTE: the script is the user's file, not an asset: FileUtils would look
    // a relative name up among the asset folders only, so it is made absolute
    // from the current directory first.
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(scriptPath, failed);
    FileUtils::ReadResult read = FileUtils::getInstance().readFile(failed ? scriptPath : path.string());
    if (!read.ok()) {
        err << scriptPath << ": cannot open the script\n";
        return 1;
    }
    return runScriptText(driver, read.text, scriptPath, out, err);
}

}  // namespace pf
