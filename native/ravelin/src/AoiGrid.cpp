/*
 * Keeps objects and watchers in slot arrays and finds who sees whom through per-zone lists.
 * Adding, removing or moving an entry to other zones changes those lists at once and marks its
 * slot dirty. Update then compares the present zones and covers with the reported ones, writes the
 * events, makes the present state the new baseline and frees the slots of removed entries. Hash
 * maps lead from ids to slots, so a slot can be reused although its id is not. Init has to succeed
 * before entries can be added.
 */
#include "AoiGrid.h"

#include <algorithm>
#include <climits>

namespace ravelin {
namespace {

std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::min(std::max(v, lo), hi); }

// Stops at INT32_MAX, so the increment cannot overflow. Both counters start at 1, which leaves 0
// free to mean failure.
std::int32_t NextId(std::int32_t& counter) {
  if (counter == INT32_MAX) return 0;
  return counter++;
}

}  // namespace

bool AoiGrid::Init(std::int32_t mapW, std::int32_t mapH, std::int32_t zoneW, std::int32_t zoneH, std::string& error) {
  if (mapW < 1 || mapH < 1 || zoneW < 1 || zoneH < 1) {
    error = "map and zone sizes must be at least 1 (map " + std::to_string(mapW) + " x " + std::to_string(mapH) +
            ", zone " + std::to_string(zoneW) + " x " + std::to_string(zoneH) + ")";
    return false;
  }
  // Rounds up so that a partial zone at the edge gets its own column: a map 100 wide with zones of
  // 30 gives (100 + 29) / 30 = 4. The sum is done in 64 bits because two large sizes together can
  // pass INT32_MAX.
  const std::int64_t cols = (std::int64_t{mapW} + zoneW - 1) / zoneW;
  const std::int64_t rows = (std::int64_t{mapH} + zoneH - 1) / zoneH;
  if (cols * rows > kMaxZones) {
    error = "a map of " + std::to_string(cols) + " x " + std::to_string(rows) + " zones passes the limit of " +
            std::to_string(kMaxZones) + " zones";
    return false;
  }
  // Nothing above this point writes to the grid, which is what lets a refused call keep the old
  // map. Clearing also drops covers and zone numbers worked out for the old sizes.
  Clear();
  _mapW = mapW;
  _mapH = mapH;
  _zoneW = zoneW;
  _zoneH = zoneH;
  _cols = static_cast<std::int32_t>(cols);
  _rows = static_cast<std::int32_t>(rows);
  _zones.assign(static_cast<std::size_t>(cols * rows), Zone{});
  return true;
}

// The slot arrays and the dirty lists have to go together: a dirty slot left behind would make
// Update index an emptied array. The departed lists need no clearing here, since Update empties
// them before it returns.
void AoiGrid::Clear() {
  for (Zone& z : _zones) {
    z.objects.clear();
    z.watchers.clear();
  }
  _objects.clear();
  _watchers.clear();
  _freeObjects.clear();
  _freeWatchers.clear();
  _objectIds.clear();
  _watcherIds.clear();
  _dirtyObjects.clear();
  _dirtyWatchers.clear();
  _departedZones.clear();
}

// Zones are numbered row by row. On a 100 x 100 map with zones of 30 there are 4 columns, so (95,
// 40) lies in column 3, row 1, which is zone 1 * 4 + 3 = 7.
std::uint32_t AoiGrid::ZoneOf(std::int32_t x, std::int32_t y) const {
  // Positions off the map count as the nearest edge.
  const auto zx = static_cast<std::uint32_t>(Clamp(x, 0, _mapW - 1) / _zoneW);
  const auto zy = static_cast<std::uint32_t>(Clamp(y, 0, _mapH - 1) / _zoneH);
  return zy * static_cast<std::uint32_t>(_cols) + zx;
}

AoiGrid::Cover AoiGrid::CoverOf(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const {
  // The rectangle is w x h points: x - w/2 .. x - w/2 + w - 1 (integer halves), and the
  // same for y. Its part on the map decides the zones; a rectangle off the map covers none.
  const std::int64_t left = std::int64_t{x} - w / 2;
  const std::int64_t right = left + w - 1;
  const std::int64_t top = std::int64_t{y} - h / 2;
  const std::int64_t bottom = top + h - 1;
  Cover c;
  // Without this test the clamps below would pull an outside rectangle onto the edge zones. The
  // result is the default Cover, so two positions off the map compare equal in MoveWatcher.
  if (right < 0 || bottom < 0 || left > _mapW - 1 || top > _mapH - 1) return c;
  c.x0 = static_cast<std::int32_t>(Clamp(left, 0, _mapW - 1) / _zoneW);
  c.x1 = static_cast<std::int32_t>(Clamp(right, 0, _mapW - 1) / _zoneW);
  c.y0 = static_cast<std::int32_t>(Clamp(top, 0, _mapH - 1) / _zoneH);
  c.y1 = static_cast<std::int32_t>(Clamp(bottom, 0, _mapH - 1) / _zoneH);
  return c;
}

// Splits the zone number back into column and row: with 4 columns, zone 7 is column 3, row 1. An
// empty cover contains no zone. Callers rule out kNoZone first, as it is not a real zone number.
bool AoiGrid::Covers(const Cover& c, std::uint32_t zone) const {
  const auto zx = static_cast<std::int32_t>(zone % static_cast<std::uint32_t>(_cols));
  const auto zy = static_cast<std::int32_t>(zone / static_cast<std::uint32_t>(_cols));
  return zx >= c.x0 && zx <= c.x1 && zy >= c.y0 && zy <= c.y1;
}

// A reused slot still holds its former entry, so callers must overwrite it. Growing the vector can
// move its items, so take references into it after this call.
template <class T>
std::uint32_t AoiGrid::TakeSlot(std::vector<T>& items, std::vector<std::uint32_t>& freeSlots) {
  if (!freeSlots.empty()) {
    const std::uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
  }
  items.emplace_back();
  return static_cast<std::uint32_t>(items.size() - 1);
}

void AoiGrid::PlaceObject(std::uint32_t slot, std::uint32_t zone) {
  Object& o = _objects[slot];
  std::vector<std::uint32_t>& list = _zones[zone].objects;
  o.zone = zone;
  o.indexInZone = static_cast<std::uint32_t>(list.size());
  list.push_back(slot);
}

// Removes in constant time by moving the last slot into the gap: taking 9 out of [4, 9, 7] leaves
// [4, 7], and 7 gets index 1. If the object is itself last, both writes change nothing. The object
// must be in a zone.
void AoiGrid::UnplaceObject(std::uint32_t slot) {
  Object& o = _objects[slot];
  std::vector<std::uint32_t>& list = _zones[o.zone].objects;
  const std::uint32_t last = list.back();
  list[o.indexInZone] = last;
  _objects[last].indexInZone = o.indexInZone;
  list.pop_back();
  o.zone = kNoZone;
}

void AoiGrid::AddCover(std::uint32_t slot, const Cover& c) {
  if (c.Empty()) return;
  for (std::int32_t zy = c.y0; zy <= c.y1; ++zy)
    for (std::int32_t zx = c.x0; zx <= c.x1; ++zx)
      _zones[static_cast<std::size_t>(zy) * static_cast<std::size_t>(_cols) + static_cast<std::size_t>(zx)]
          .watchers.push_back(slot);
}

// Needs the same cover that AddCover was given, or stale slots stay in the lists. Watchers keep no
// index per zone, hence the search; the order within a list is not preserved.
void AoiGrid::RemoveCover(std::uint32_t slot, const Cover& c) {
  if (c.Empty()) return;
  for (std::int32_t zy = c.y0; zy <= c.y1; ++zy) {
    for (std::int32_t zx = c.x0; zx <= c.x1; ++zx) {
      auto& list = _zones[static_cast<std::size_t>(zy) * static_cast<std::size_t>(_cols) + static_cast<std::size_t>(zx)]
                       .watchers;
      const auto at = std::find(list.begin(), list.end(), slot);
      if (at != list.end()) {
        *at = list.back();
        list.pop_back();
      }
    }
  }
}

// The flag keeps a slot in the list at most once however often it moves. A duplicate would repeat
// events and put a removed object's slot on the free list twice.
void AoiGrid::MarkObject(std::uint32_t slot) {
  if (_objects[slot].dirty) return;
  _objects[slot].dirty = true;
  _dirtyObjects.push_back(slot);
}

void AoiGrid::MarkWatcher(std::uint32_t slot) {
  if (_watchers[slot].dirty) return;
  _watchers[slot].dirty = true;
  _dirtyWatchers.push_back(slot);
}

std::int32_t AoiGrid::AddObject(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t userData,
                                std::string& error) {
  if (!Initialised()) {
    error = "the map is not set up (AoiManager_InitAoiInfo first)";
    return 0;
  }
  // The type is used as a shift count on a 32-bit mask, where 32 or more would be undefined.
  if (type < 0 || type > 31) {
    error = "type " + std::to_string(type) + " is not a type bit (0 to 31)";
    return 0;
  }
  const std::int32_t id = NextId(_nextObject);
  if (id == 0) {
    error = "object ids are used up";
    return 0;
  }
  const std::uint32_t slot = TakeSlot(_objects, _freeObjects);
  Object& o = _objects[slot];
  // Resets reportedZone to kNoZone, which makes the object new to Update. This has to come before
  // MarkObject, whose dirty flag it would otherwise wipe.
  o = Object{};
  o.id = id;
  o.x = x;
  o.y = y;
  o.type = type;
  o.userData = userData;
  o.alive = true;
  PlaceObject(slot, ZoneOf(x, y));
  MarkObject(slot);
  _objectIds.emplace(id, slot);
  return id;
}

bool AoiGrid::MoveObject(std::int32_t id, std::int32_t x, std::int32_t y) {
  const auto at = _objectIds.find(id);
  if (at == _objectIds.end()) return false;
  const std::uint32_t slot = at->second;
  Object& o = _objects[slot];
  o.x = x;
  o.y = y;
  const std::uint32_t zone = ZoneOf(x, y);
  // Leaving and returning between two Updates does mark the object, but its zone then equals
  // reportedZone and Update finds nothing to tell.
  if (zone == o.zone) return true;
  UnplaceObject(slot);
  PlaceObject(slot, zone);
  MarkObject(slot);
  return true;
}

bool AoiGrid::RemoveObject(std::int32_t id) {
  const auto at = _objectIds.find(id);
  if (at == _objectIds.end()) return false;
  const std::uint32_t slot = at->second;
  // The id stops working at once, so a second removal returns false, while the slot keeps the id,
  // type and user number that the leave event needs.
  _objectIds.erase(at);
  UnplaceObject(slot);
  _objects[slot].alive = false;
  // The slot stays taken until Update has told the watchers that saw it.
  MarkObject(slot);
  return true;
}

std::int32_t AoiGrid::AddWatcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t mask,
                                 std::string& error) {
  if (!Initialised()) {
    error = "the map is not set up (AoiManager_InitAoiInfo first)";
    return 0;
  }
  if (w < 1 || h < 1) {
    error = "a watcher's rectangle must be at least 1 x 1 (got " + std::to_string(w) + " x " + std::to_string(h) + ")";
    return 0;
  }
  const std::int32_t id = NextId(_nextWatcher);
  if (id == 0) {
    error = "watcher ids are used up";
    return 0;
  }
  const std::uint32_t slot = TakeSlot(_watchers, _freeWatchers);
  Watcher& wt = _watchers[slot];
  wt = Watcher{};
  wt.id = id;
  wt.x = x;
  wt.y = y;
  wt.w = w;
  wt.h = h;
  // Unsigned, so that right shifts bring in zeros. A mask of -1 has all 32 bits set and matches
  // every type.
  wt.mask = static_cast<std::uint32_t>(mask);
  wt.cover = CoverOf(x, y, w, h);
  wt.alive = true;
  AddCover(slot, wt.cover);
  MarkWatcher(slot);
  _watcherIds.emplace(id, slot);
  return id;
}

bool AoiGrid::MoveWatcher(std::int32_t id, std::int32_t x, std::int32_t y) {
  const auto at = _watcherIds.find(id);
  if (at == _watcherIds.end()) return false;
  const std::uint32_t slot = at->second;
  Watcher& wt = _watchers[slot];
  wt.x = x;
  wt.y = y;
  const Cover cover = CoverOf(x, y, wt.w, wt.h);
  if (cover == wt.cover) return true;
  // The old cover must be taken out before wt.cover is overwritten, as it is the record of which
  // zones list this watcher.
  RemoveCover(slot, wt.cover);
  AddCover(slot, cover);
  wt.cover = cover;
  MarkWatcher(slot);
  return true;
}

bool AoiGrid::RemoveWatcher(std::int32_t id) {
  const auto at = _watcherIds.find(id);
  if (at == _watcherIds.end()) return false;
  const std::uint32_t slot = at->second;
  _watcherIds.erase(at);
  Watcher& wt = _watchers[slot];
  RemoveCover(slot, wt.cover);
  wt.cover = Cover{};
  wt.alive = false;
  // The slot is freed by Update, not here, because it may already be in _dirtyWatchers; reusing it
  // early would reset its flag and list it twice.
  MarkWatcher(slot);
  return true;
}

void AoiGrid::Update(std::vector<AoiEvent>& out) {
  // Enters are held back here so that leaves can go straight to `out` and still come first.
  _enters.clear();
  auto event = [&](bool enter, const Watcher& wt, const Object& o) {
    AoiEvent e{enter, wt.id, o.id, o.type, o.userData};
    if (enter)
      _enters.push_back(e);
    else
      out.push_back(e);
  };
  auto zoneAt = [&](std::int32_t zx, std::int32_t zy) -> Zone& {
    return _zones[static_cast<std::size_t>(zy) * static_cast<std::size_t>(_cols) + static_cast<std::size_t>(zx)];
  };

  // Objects that left the zone the last Update saw them in are listed under that zone, so
  // that a watcher which covered it can tell them apart.
  for (const std::uint32_t os : _dirtyObjects) {
    const Object& o = _objects[os];
    // Skips objects that are new or back where they were reported; neither has departed from
    // anything.
    if (o.reportedZone == kNoZone || (o.alive && o.zone == o.reportedZone)) continue;
    std::vector<std::uint32_t>& departed = _zones[o.reportedZone].departed;
    if (departed.empty()) _departedZones.push_back(o.reportedZone);
    departed.push_back(os);
  }

  // A watcher whose zones changed (or that is new) compares what it saw, by the zones the
  // objects had at the last Update, with what it sees now. Only the zones it covers now
  // or covered then, and the objects that left those, can differ.
  for (const std::uint32_t ws : _dirtyWatchers) {
    const Watcher& wt = _watchers[ws];
    if (!wt.alive) continue;
    const Cover& now = wt.cover;
    const Cover& then = wt.reportedCover;
    // Type and mask stay fixed after an entry is added, so the old zone and old cover are enough
    // to know what was seen.
    auto sawIt = [&](const Object& o) { return o.reportedZone != kNoZone && Covers(then, o.reportedZone); };
    // Everything in the zones covered now is seen; it entered unless it was seen then.
    if (!now.Empty()) {
      for (std::int32_t zy = now.y0; zy <= now.y1; ++zy)
        for (std::int32_t zx = now.x0; zx <= now.x1; ++zx)
          for (const std::uint32_t os : zoneAt(zx, zy).objects) {
            const Object& o = _objects[os];
            if (((wt.mask >> o.type) & 1u) && !sawIt(o)) event(true, wt, o);
          }
    }
    if (then.Empty()) continue;
    for (std::int32_t zy = then.y0; zy <= then.y1; ++zy) {
      for (std::int32_t zx = then.x0; zx <= then.x1; ++zx) {
        const Zone& z = zoneAt(zx, zy);
        // In a zone covered then but not now, whatever was seen then has left the view.
        if (!(zx >= now.x0 && zx <= now.x1 && zy >= now.y0 && zy <= now.y1)) {
          for (const std::uint32_t os : z.objects) {
            const Object& o = _objects[os];
            if (((wt.mask >> o.type) & 1u) && sawIt(o)) event(false, wt, o);
          }
        }
        // Objects seen then in this zone that are now outside both covers (or gone) have
        // left too; the ones still inside were handled with their present zone.
        for (const std::uint32_t os : z.departed) {
          const Object& o = _objects[os];
          if (((wt.mask >> o.type) & 1u) == 0) continue;
          // Take one row of zones, with 1 to 3 covered then and 2 to 4 now. An object that went
          // from 2 to 4 is still seen. One that went from 2 to 1 gets its leave from zone 1's
          // object list above, so reporting it here would double it. One that went from 2 to 7 is
          // reported here.
          if (o.alive && (Covers(now, o.zone) || Covers(then, o.zone))) continue;
          event(false, wt, o);
        }
      }
    }
  }

  // Objects that changed zone: only the watchers of the zone they left and of the zone they
  // entered can have changed their minds, and the watchers handled above are done.
  for (const std::uint32_t os : _dirtyObjects) {
    const Object& o = _objects[os];
    const std::uint32_t from = o.reportedZone;
    const std::uint32_t to = o.alive ? o.zone : kNoZone;
    // Also drops an object added and removed between two Updates, where both sides are kNoZone.
    if (from == to) continue;
    const std::uint32_t bit = 1u << o.type;
    if (from != kNoZone) {
      for (const std::uint32_t ws : _zones[from].watchers) {
        const Watcher& wt = _watchers[ws];
        // A watcher that is not dirty has the same cover as at the last Update, so wt.cover serves
        // for both then and now. If it covers both zones, the object stayed in view.
        if (wt.dirty || (wt.mask & bit) == 0 || (to != kNoZone && Covers(wt.cover, to))) continue;
        event(false, wt, o);
      }
    }
    if (to != kNoZone) {
      for (const std::uint32_t ws : _zones[to].watchers) {
        const Watcher& wt = _watchers[ws];
        if (wt.dirty || (wt.mask & bit) == 0 || (from != kNoZone && Covers(wt.cover, from))) continue;
        event(true, wt, o);
      }
    }
  }

  for (const std::uint32_t z : _departedZones) _zones[z].departed.clear();
  _departedZones.clear();
  // The flags and reported values are reset only after both passes, which read them. A removed
  // object's slot can be reused from here on, since no zone lists it and the dirty list is about
  // to be emptied.
  for (const std::uint32_t os : _dirtyObjects) {
    Object& o = _objects[os];
    o.dirty = false;
    if (o.alive) {
      o.reportedZone = o.zone;
    } else {
      o.reportedZone = kNoZone;
      _freeObjects.push_back(os);
    }
  }
  for (const std::uint32_t ws : _dirtyWatchers) {
    Watcher& wt = _watchers[ws];
    wt.dirty = false;
    wt.reportedCover = wt.cover;
    if (!wt.alive) _freeWatchers.push_back(ws);
  }
  _dirtyObjects.clear();
  _dirtyWatchers.clear();
  out.insert(out.end(), _enters.begin(), _enters.end());
}

bool AoiGrid::Visible(std::int32_t id, std::vector<AoiObjectInfo>& out) const {
  const auto at = _watcherIds.find(id);
  if (at == _watcherIds.end()) return false;
  const Watcher& wt = _watchers[at->second];
  // Entries already in `out` keep their place; the sort starts after them. An index is kept
  // because push_back may invalidate iterators. Each object is in one zone's list, so none appears
  // twice.
  const std::size_t first = out.size();
  if (!wt.cover.Empty()) {
    for (std::int32_t zy = wt.cover.y0; zy <= wt.cover.y1; ++zy) {
      for (std::int32_t zx = wt.cover.x0; zx <= wt.cover.x1; ++zx) {
        const Zone& z =
            _zones[static_cast<std::size_t>(zy) * static_cast<std::size_t>(_cols) + static_cast<std::size_t>(zx)];
        for (const std::uint32_t os : z.objects) {
          const Object& o = _objects[os];
          if ((wt.mask >> o.type) & 1u) out.push_back({o.id, o.type, o.userData, o.x, o.y});
        }
      }
    }
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const AoiObjectInfo& a, const AoiObjectInfo& b) { return a.id < b.id; });
  return true;
}

}  // namespace ravelin
