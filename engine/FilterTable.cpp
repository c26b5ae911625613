#include "engine/FilterTable.h"

#include <array>
#include <cassert>
#include <vector>

namespace {

constexpr size_t kGroupCount = std::size(FILTER_GROUPS);

constexpr bool groupsInEnumOrder() {
    for (size_t i = 0; i < kGroupCount; ++i)
        if (size_t(FILTER_GROUPS[i].group) != i) return false;
    return true;
}
static_assert(groupsInEnumOrder(), "FILTER_GROUPS must list the groups in the order of FilterGroup");

// The kinds of each group, gathered once from the table.
const std::array<std::vector<const FilterKind*>, kGroupCount>& kindsByGroup() {
    static const auto groups = [] {
        std::array<std::vector<const FilterKind*>, kGroupCount> out;
        for (const FilterKind& kind : FILTER_KINDS) out[size_t(kind.group)].push_back(&kind);
        return out;
    }();
    return groups;
}

}  // namespace

bool FilterSettings::anyFilter() const {
    for (const FilterGroupEntry& entry : FILTER_GROUPS)
        if (isGroupOn(*this, entry.group)) return true;
    return false;
}

void FilterSettings::clearFilters() {
    for (const FilterGroupEntry& entry : FILTER_GROUPS)
        if (entry.setting) this->*entry.setting = 0;
    excludedSound.clear();
}

const FilterGroupEntry& filterGroup(FilterGroup group) { return FILTER_GROUPS[size_t(group)]; }

std::span<const FilterKind* const> kindsOf(FilterGroup group) { return kindsByGroup()[size_t(group)]; }

const FilterKind* filterKindByFlag(std::string_view flag) {
    for (const FilterKind& kind : FILTER_KINDS)
        if (flag == kind.flag) return &kind;
    return nullptr;
}

const FilterKind& soundFilterKind() { return *kindsOf(FilterGroup::SOUND).front(); }

bool isGroupOn(const FilterSettings& settings, FilterGroup group) {
    const FilterGroupEntry& entry = filterGroup(group);
    return entry.setting ? settings.*entry.setting != 0 : !settings.excludedSound.empty();
}

bool isKindOn(const FilterSettings& settings, const FilterKind& kind) {
    const FilterGroupEntry& entry = filterGroup(kind.group);
    return entry.setting ? settings.*entry.setting == kind.value : !settings.excludedSound.empty();
}

const FilterKind* kindOn(const FilterSettings& settings, FilterGroup group) {
    for (const FilterKind* kind : kindsOf(group))
        if (isKindOn(settings, *kind)) return kind;
    return nullptr;
}

void setKind(FilterSettings& settings, const FilterKind& kind, bool on) {
    const FilterGroupEntry& entry = filterGroup(kind.group);
    assert(entry.setting && "the excluded sound is set by its letter (excludedSound), not by setKind");
    settings.*entry.setting = on ? kind.value : 0;
}

std::string filterSuffixes(const FilterSettings& settings) {
    std::string pieces;
    for (const FilterKind& kind : FILTER_KINDS) {
        if (!isKindOn(settings, kind)) continue;
        pieces += kind.suffix;
        if (kind.group == FilterGroup::SOUND) pieces += settings.excludedSound;
    }
    return pieces;
}
