// Comparing two recorded frames command by command, and growing the changed boxes into a region
// that can be drawn again on its own.
#include "engine/render/damage.h"

#include "engine/render/region.h"

#include <algorithm>

namespace engine::render {

namespace {

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

} // namespace

bool DamageFinder::addBox(const SDL_Rect& box) {
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&box, &whole, &inside) != SDL_TRUE) return false;
    for (const SDL_Rect& held : damage.region)
        if (contains(held, inside)) return false;
    // Rectangles the new one holds go, so that no pixel is filled and counted twice for them.
    const auto held = std::remove_if(damage.region.begin(), damage.region.end(), [&](const SDL_Rect& part) {
        if (!contains(inside, part)) return false;
        damage.area -= areaOf(part);
        return true;
    });
    damage.region.erase(held, damage.region.end());
    damage.region.push_back(inside);
    damage.area += areaOf(inside);
    return true;
}

bool DamageFinder::compare(const GeometryBatch::Recording& before, const GeometryBatch::Recording& after) {
    changedBoxes.clear();
    prefix = 0;
    if (before.width != after.width || before.height != after.height || after.width <= 0 || after.height <= 0)
        return false;
    if (!before.clear || !after.clear || !sameColour(*before.clear, *after.clear)) return false;
    width = after.width;
    height = after.height;
    damage = Damage{};
    const std::size_t countBefore = before.commands.size();
    const std::size_t countAfter = after.commands.size();
    while (prefix < countBefore && prefix < countAfter &&
           after.same(after.commands[prefix], before, before.commands[prefix]))
        ++prefix;
    // Pair every command after with an equal one before, the earliest not yet taken, found by digest.
    digestsBefore.clear();
    for (std::uint32_t i = 0; i < countBefore; ++i)
        digestsBefore.emplace_back(before.commands[i].digest, i);
    std::sort(digestsBefore.begin(), digestsBefore.end());
    usedBefore.assign(countBefore, 0);
    matchedBefore.assign(countAfter, -1);
    for (std::uint32_t i = 0; i < countAfter; ++i) {
        const GeometryBatch::Command& command = after.commands[i];
        auto at = std::lower_bound(digestsBefore.begin(), digestsBefore.end(),
                                   std::pair<std::uint64_t, std::uint32_t>{command.digest, 0});
        for (; at != digestsBefore.end() && at->first == command.digest; ++at) {
            if (usedBefore[at->second] == 0 && after.same(command, before, before.commands[at->second])) {
                usedBefore[at->second] = 1;
                matchedBefore[i] = at->second;
                break;
            }
        }
    }

    // Paired commands keep their pixels only where they are still drawn in the same order among
    // themselves: the longest run of pairs whose places before increase stays, every other pair
    // counts as changed.
    tails.clear();
    previousInRun.assign(countAfter, -1);
    for (std::uint32_t i = 0; i < countAfter; ++i) {
        if (matchedBefore[i] < 0) continue;
        const auto place =
            std::lower_bound(tails.begin(), tails.end(), i, [&](std::uint32_t held, std::uint32_t wanted) {
                return matchedBefore[held] < matchedBefore[wanted];
            });
        if (place != tails.begin()) previousInRun[i] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    keptInOrder.assign(countAfter, 0);
    for (std::int64_t i = tails.empty() ? std::int64_t{-1} : std::int64_t{tails.back()}; i >= 0;
         i = previousInRun[static_cast<std::size_t>(i)])
        keptInOrder[static_cast<std::size_t>(i)] = 1;

    // A change that lies under the part a kept command above it sets by itself, in both frames,
    // shows in neither.
    coverers.clear();
    for (std::uint32_t i = 0; i < countAfter; ++i) {
        const SDL_Rect& covers = after.commands[i].covers;
        if (keptInOrder[i] != 0 && covers.w > 0 && covers.h > 0)
            coverers.push_back(Coverer{i, static_cast<std::uint32_t>(matchedBefore[i]), covers});
    }
    const SDL_Rect whole{0, 0, width, height};
    const auto hidden = [&](const SDL_Rect& box, std::uint32_t index, bool inAfter) {
        SDL_Rect inside{};
        if (SDL_IntersectRect(&box, &whole, &inside) == SDL_FALSE) return false;
        return std::any_of(coverers.begin(), coverers.end(), [&](const Coverer& above) {
            return (inAfter ? above.after : above.before) > index && contains(above.covers, inside);
        });
    };
    for (std::uint32_t i = 0; i < countBefore; ++i)
        if (usedBefore[i] == 0 && !hidden(before.commands[i].bounds, i, false)) addBox(before.commands[i].bounds);
    for (std::uint32_t i = 0; i < countAfter; ++i)
        if (keptInOrder[i] == 0 && !hidden(after.commands[i].bounds, i, true)) addBox(after.commands[i].bounds);
    changedBoxes = damage.region;
    return true;
}

std::optional<Damage> DamageFinder::grow(const GeometryBatch::Recording& after, std::size_t first, double wholeShare) {
    damage = Damage{};
    if (changedBoxes.empty()) return damage;
    damage.region = changedBoxes;
    for (const SDL_Rect& box : changedBoxes)
        damage.area += areaOf(box);
    const std::size_t countAfter = after.commands.size();
    const SDL_Rect whole{0, 0, width, height};
    // Every command that touches the region is drawn again whole, so the region takes in its box;
    // that may reach further commands, until none is left half inside.
    inRegion.assign(countAfter, 0);
    const long long wholeArea = static_cast<long long>(width) * height;
    const auto tooMuch = [&] {
        return damage.region.size() > kMaxRectangles ||
               static_cast<double>(damage.area) > wholeShare * static_cast<double>(wholeArea);
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = first; i < countAfter; ++i) {
            if (inRegion[i] != 0) continue;
            const SDL_Rect& box = after.commands[i].bounds;
            const bool touches = std::any_of(damage.region.begin(), damage.region.end(), [&](const SDL_Rect& part) {
                return SDL_HasIntersection(&box, &part) == SDL_TRUE;
            });
            if (!touches) continue;
            inRegion[i] = 1;
            SDL_Rect inside{};
            if (SDL_IntersectRect(&box, &whole, &inside) == SDL_TRUE) damage.drawnArea += areaOf(inside);
            grew = addBox(box) || grew;
            if (tooMuch()) return std::nullopt;
        }
    }
    if (tooMuch()) return std::nullopt;
    return damage;
}

std::optional<Damage> DamageFinder::changedOnly(const GeometryBatch::Recording& after, double wholeShare,
                                                const std::vector<SDL_Rect>& missed) const {
    Damage boxes;
    boxes.region = changedBoxes;
    boxes.region.insert(boxes.region.end(), missed.begin(), missed.end());
    if (!missed.empty()) mergeRegion(boxes.region);
    for (const SDL_Rect& box : boxes.region)
        boxes.area += areaOf(box);
    const long long wholeArea = static_cast<long long>(width) * height;
    if (boxes.region.size() > kMaxRectangles ||
        static_cast<double>(boxes.area) > wholeShare * static_cast<double>(wholeArea))
        return std::nullopt;
    for (const GeometryBatch::Command& command : after.commands) {
        for (const SDL_Rect& box : boxes.region) {
            SDL_Rect inside{};
            if (SDL_IntersectRect(&command.bounds, &box, &inside) == SDL_TRUE) boxes.drawnArea += areaOf(inside);
        }
    }
    return boxes;
}

} // namespace engine::render
