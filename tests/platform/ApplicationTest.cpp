// The application shell without a loop: the command line and the guard on
// opening web addresses.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "support/LogCapture.h"

namespace {

struct Parsed {
    std::optional<int> exitCode;
    pf::RunOptions options;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "diction");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    Parsed parsed;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.exitCode = pf::parseCommandLine(int(argv.size()), argv.data(), parsed.options, "diction", "1.2.3", "тест");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(ApplicationCommandLineTest, GoodOptionsFillTheRunOptions) {
    Parsed p = parse({"--data-dir", "/tmp/d", "--frame", "768x1024", "--headless", "--script=s.txt", "--verbose"});
    EXPECT_FALSE(p.exitCode.has_value());
    EXPECT_EQ(p.options.dataDir, "/tmp/d");
    EXPECT_EQ(p.options.frame, pf::Size(768, 1024));
    EXPECT_TRUE(p.options.frameGiven);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.script, "s.txt");
    EXPECT_TRUE(p.options.verbose);
    Parsed dashes = parse({"--data-dir=-d", "--headless", "--script", "-"});
    EXPECT_FALSE(dashes.exitCode.has_value());
    EXPECT_EQ(dashes.options.dataDir, "-d");
    EXPECT_EQ(dashes.options.script, "-");

    Parsed defaults = parse({});
    EXPECT_FALSE(defaults.exitCode.has_value());
    EXPECT_EQ(defaults.options.frame, pf::Size(540, 960));
    EXPECT_FALSE(defaults.options.frameGiven);
    EXPECT_FALSE(defaults.options.headless);
    EXPECT_FALSE(defaults.options.verbose);
}

TEST(ApplicationCommandLineTest, HelpVersionAndBadOptionsStopWithTheirCodes) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"-h"}, 0},
        {{"--version"}, 0},
        {{"-V"}, 0},
        {{"-x"}, 2},
        {{"--data-dir", "--headless"}, 2},  // the folder was forgotten
        {{"--script", "-V"}, 2},
        {{"--bogus"}, 2},
        {{"--frame", "12"}, 2},
        {{"--frame", "640x"}, 2},
        {{"--frame", "0x0"}, 2},
        {{"--frame", "640x480x3"}, 2},
        {{"--frame"}, 2},
        {{"--data-dir"}, 2},
        {{"--headless=yes"}, 2},
        {{"--script", "s.txt"}, 2},  // a script drives the headless run only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.exitCode.has_value());
        EXPECT_EQ(*p.exitCode, c.code);
    }
}

TEST(ApplicationCommandLineTest, AFrameOutsideTheLimitsIsRefusedNamingThem) {
    struct Case {
        const char* frame;
        const char* message;  // part of standard error; empty: accepted
    };
    const Case cases[] = {
        {"10x10", "the frame must be at least 200x200 and at most 8192x8192"},
        {"199x960", "at least 200x200"},
        {"8193x8192", "at most 8192x8192"},
        {"200x8192", ""},
        {"8192x200", ""},
        {"tenxten", "use WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<std::string> args = {"diction", "--frame", c.frame};
        std::vector<char*> argv = {args[0].data(), args[1].data(), args[2].data()};
        pf::RunOptions options;
        testing::internal::CaptureStderr();
        const std::optional<int> code = pf::parseCommandLine(3, argv.data(), options, "diction", "1", "");
        const std::string err = testing::internal::GetCapturedStderr();
        if (*c.message == '\0') {
            EXPECT_FALSE(code.has_value()) << err;
            continue;
        }
        EXPECT_EQ(code, std::optional<int>(2));
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find(c.frame), std::string::npos) << err;
    }
}

TEST(ApplicationCommandLineTest, ShortFormsPrintWhatTheLongOnesDo) {
    for (const auto& [shortForm, longForm] : {std::pair{"-h", "--help"}, std::pair{"-V", "--version"}}) {
        std::vector<std::string> args = {"diction", shortForm, longForm};
        pf::RunOptions options;
        std::string printed[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<char*> argv = {args[0].data(), args[1 + i].data()};
            testing::internal::CaptureStdout();
            pf::parseCommandLine(2, argv.data(), options, "diction", "1.2.3", "тест");
            printed[i] = testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(printed[0], printed[1]) << shortForm;
        EXPECT_FALSE(printed[0].empty());
    }
}

TEST(ApplicationCommandLineTest, BadOptionIsNamedOnStandardError) {
    std::vector<std::string> args = {"diction", "--frobnicate"};
    std::vector<char*> argv = {args[0].data(), args[1].data()};
    pf::RunOptions options;
    testing::internal::CaptureStderr();
    pf::parseCommandLine(2, argv.data(), options, "diction", "1", "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--frobnicate"), std::string::npos);
}

TEST(ApplicationOpenUrlTest, OnlyHttpsAddressesAndInstalledPagesAreOpened) {
    pf::Application& app = pf::Application::getInstance();
    app.resetForTests();
    // A page whose folder needs escapes in its address.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "diction url test ü%";
    std::filesystem::create_directories(folder);
    const std::string page = (folder / "page.html").string();
    std::ofstream(page) << "<html></html>";
    const std::string pageURL = pf::Application::fileURL(page);
    EXPECT_EQ(pageURL.find(' '), std::string::npos) << pageURL;
    EXPECT_EQ(pf::Application::filePathOfURL(pageURL), page);

    harness::LogCapture log(true);
    const std::string refused[] = {
        "http://example.org",
        "file:///etc/passwd",  // an existing file, not a page
        pf::Application::fileURL((folder / "missing.html").string()),
        pf::Application::fileURL((folder / "../" / folder.filename() / "page.html").string()),
        "file://page.html",
        pageURL.substr(0, pageURL.size() - 7) + "%00page.html",
        "file:///x%2.html",
        "javascript:alert(1)",
        "https://",
        "https://example.org/a b",
        "HTTPS//x",
        "",
        "https://x\n; rm -rf /"};
    for (const std::string& url : refused) {
        size_t before = app.getOpenedURLs().size();
        EXPECT_FALSE(app.openURL(url)) << url;
        EXPECT_EQ(app.getOpenedURLs().size(), before) << url;
    }
    EXPECT_EQ(log.count("refused"), std::size(refused));

    // Without a window (tests never init SDL video) the address is recorded,
    // and the answer is whether a browser is taken to be there.
    EXPECT_TRUE(app.openURL("https://example.org/page?q=1"));
    EXPECT_EQ(app.getOpenedURLs().back(), "https://example.org/page?q=1");
    EXPECT_TRUE(app.openURL(pageURL));
    app.setHeadlessBrowser(false);
    EXPECT_FALSE(app.openURL(pageURL));
    EXPECT_EQ(app.getOpenedURLs().back(), pageURL);
    app.resetForTests();
    std::filesystem::remove_all(folder);
}

}  // namespace
