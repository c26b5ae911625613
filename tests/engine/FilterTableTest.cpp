#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/FilterTable.h"
#include "engine/WordsData.h"

namespace {

// A new entry that reuses a stored piece or an option, or leaves its group's
// setting ambiguous, would make two filters one on disk or on the command line.
TEST(FilterTableTest, EveryKindHasItsOwnPieceFlagAndValue) {
    std::set<std::string> suffixes, flags, captions;
    for (const FilterKind& kind : FILTER_KINDS) {
        EXPECT_TRUE(suffixes.insert(kind.suffix).second) << kind.suffix;
        EXPECT_TRUE(flags.insert(kind.flag).second) << kind.flag;
        EXPECT_TRUE(captions.insert(kind.caption).second) << kind.caption;
        EXPECT_EQ(std::string(kind.suffix).find_first_of(" \t"), std::string::npos)
            << "favorites are stored space-separated";
        EXPECT_EQ(filterKindByFlag(kind.flag), &kind);
        if (kind.group != FilterGroup::SOUND) {
            EXPECT_NE(kind.value, 0) << kind.flag << ": 0 is off";
            EXPECT_NE(kind.mark, nullptr) << kind.flag;
        }
    }
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        std::set<int32_t> values;
        EXPECT_FALSE(kindsOf(group.group).empty()) << group.jsonKey;
        for (const FilterKind* kind : kindsOf(group.group)) EXPECT_TRUE(values.insert(kind->value).second);
    }
    EXPECT_EQ(filterKindByFlag("--bogus"), nullptr);
}

// Turning a kind on turns its group's other kinds off and leaves the other
// groups alone; each kind adds exactly its own piece to a stored name.
TEST(FilterTableTest, AKindExcludesOnlyItsOwnGroup) {
    for (const FilterKind& kind : FILTER_KINDS) {
        if (kind.group == FilterGroup::SOUND) continue;
        FilterSettings settings;
        settings.excludedSound = "л";
        for (const FilterKind& other : FILTER_KINDS)
            if (other.group != kind.group && other.group != FilterGroup::SOUND) setKind(settings, other, true);
        for (const FilterKind* sibling : kindsOf(kind.group)) setKind(settings, *sibling, true);
        setKind(settings, kind, true);
        EXPECT_EQ(kindOn(settings, kind.group), &kind);
        for (const FilterKind* sibling : kindsOf(kind.group))
            EXPECT_EQ(isKindOn(settings, *sibling), sibling == &kind) << kind.flag << " " << sibling->flag;
        for (const FilterGroupEntry& group : FILTER_GROUPS) EXPECT_TRUE(isGroupOn(settings, group.group));

        setKind(settings, kind, false);
        EXPECT_FALSE(isGroupOn(settings, kind.group));
        EXPECT_EQ(kindOn(settings, kind.group), nullptr);
        EXPECT_TRUE(settings.anyFilter()) << "the other groups stay on";
        settings.clearFilters();
        EXPECT_FALSE(settings.anyFilter());

        WordsData request;
        request.name = "result_р";
        setKind(request, kind, true);
        EXPECT_EQ(request.generatePath(), std::string("result_р") + kind.suffix);
    }
}

}  // namespace
