// The area-of-interest grid: a map cut into zones, objects with a type and a user number,
// watchers with a rectangle and a type mask.
//
// The rule (docs/protocol.md states it with its arithmetic): a watcher sees an object when
// the object's zone is one of the zones that the watcher's rectangle covers and the bit of
// the object's type is set in the watcher's mask. Visibility is by zone, so a move that
// stays in its zone changes nothing and costs nothing beyond storing the new position.
//
// Moves are applied at once; Update reports what changed since the previous Update: for
// every watcher that exists at both, the objects it sees now and did not see then (enter)
// and the ones it saw then and does not see now (leave). A new watcher gets an enter for
// everything it sees; a removed watcher gets nothing; a removed object that was seen gets
// a leave. Work is proportional to what moved: an object that changed zone is checked
// against the watchers of its old and new zones only, and a watcher that changed its
// covered zones compares only the zones it covers now and covered then. No watcher keeps a
// list of what it sees: what it saw follows from the zone each object had at the last
// Update, which the grid remembers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravelin {

struct AoiEvent {
  bool enter;
  std::int32_t watcher;
  std::int32_t object;
  std::int32_t type;
  std::int32_t userData;
};

struct AoiObjectInfo {
  std::int32_t id;
  std::int32_t type;
  std::int32_t userData;
  std::int32_t x;
  std::int32_t y;
};

class AoiGrid {
 public:
  // More zones than this are refused: the grid keeps two lists per zone.
  static constexpr std::int64_t kMaxZones = 1 << 18;

  // Sets the map up, emptying it first. On bad sizes returns false with the reason and
  // keeps the grid as it was.
  bool Init(std::int32_t mapW, std::int32_t mapH, std::int32_t zoneW, std::int32_t zoneH, std::string& error);
  bool Initialised() const { return _cols > 0; }

  // Each returns the new id (from 1), or 0 with the reason in `error`.
  std::int32_t AddObject(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t userData, std::string& error);
  std::int32_t AddWatcher(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t mask,
                          std::string& error);
  // False for an id that is not (or no longer) in the grid.
  bool MoveObject(std::int32_t id, std::int32_t x, std::int32_t y);
  bool RemoveObject(std::int32_t id);
  bool MoveWatcher(std::int32_t id, std::int32_t x, std::int32_t y);
  bool RemoveWatcher(std::int32_t id);

  // Appends the events since the previous Update to `out`: every leave, then every enter.
  void Update(std::vector<AoiEvent>& out);

  // The objects that watcher `id` sees now (by the positions as they are, whether or not an
  // Update has reported them), in increasing id order. False for an unknown watcher.
  bool Visible(std::int32_t id, std::vector<AoiObjectInfo>& out) const;

  // Removes every object and watcher without events; the map's sizes stay. Ids are not
  // reused afterwards, so a stale id cannot name a new entry.
  void Clear();

  std::size_t ObjectCount() const { return _objectIds.size(); }
  std::size_t WatcherCount() const { return _watcherIds.size(); }

 private:
  static constexpr std::uint32_t kNoZone = UINT32_MAX;

  // Inclusive zone ranges; empty when x0 > x1.
  struct Cover {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
    bool operator==(const Cover&) const = default;
  };
  struct Object {
    std::int32_t id = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t type = 0;
    std::int32_t userData = 0;
    std::uint32_t zone = kNoZone;          // where it is (kNoZone once removed)
    std::uint32_t reportedZone = kNoZone;  // where the last Update saw it (kNoZone if new)
    std::uint32_t indexInZone = 0;
    bool dirty = false;
    bool alive = false;
  };
  struct Watcher {
    std::int32_t id = 0;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    std::uint32_t mask = 0;
    Cover cover;
    Cover reportedCover;  // what the last Update saw it cover (empty if new)
    bool dirty = false;
    bool alive = false;
  };
  struct Zone {
    std::vector<std::uint32_t> objects;   // object slots
    std::vector<std::uint32_t> watchers;  // slots of the watchers covering it
    std::vector<std::uint32_t> departed;  // during Update: objects reported here that left
  };

  std::uint32_t ZoneOf(std::int32_t x, std::int32_t y) const;
  Cover CoverOf(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;
  bool Covers(const Cover& c, std::uint32_t zone) const;
  void PlaceObject(std::uint32_t slot, std::uint32_t zone);
  void UnplaceObject(std::uint32_t slot);
  void AddCover(std::uint32_t slot, const Cover& c);
  void RemoveCover(std::uint32_t slot, const Cover& c);
  void MarkObject(std::uint32_t slot);
  void MarkWatcher(std::uint32_t slot);
  template <class T>
  static std::uint32_t TakeSlot(std::vector<T>& items, std::vector<std::uint32_t>& freeSlots);

  std::int32_t _mapW = 0, _mapH = 0, _zoneW = 0, _zoneH = 0, _cols = 0, _rows = 0;
  std::vector<Zone> _zones;
  std::vector<Object> _objects;
  std::vector<Watcher> _watchers;
  std::vector<std::uint32_t> _freeObjects, _freeWatchers;
  std::unordered_map<std::int32_t, std::uint32_t> _objectIds, _watcherIds;
  std::int32_t _nextObject = 1, _nextWatcher = 1;
  std::vector<std::uint32_t> _dirtyObjects, _dirtyWatchers;
  std::vector<std::uint32_t> _departedZones;  // zones whose departed list is in use
  std::vector<AoiEvent> _enters;
};

}  // namespace ravelin
