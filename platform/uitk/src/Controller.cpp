/*
 * Keeps one selected page out of a list of named pages and tells the owning component when the
 * choice changes. Selection by name is turned into selection by index, which updates the
 * component's children first and calls the listeners afterwards. A negative index means no page,
 * and the page getters then return nothing.
 */
#include "uitk/Controller.h"

#include "engine/Log.h"
#include "uitk/GComponent.h"

namespace uitk {

Controller::Controller(GComponent& owner, std::string name, std::vector<std::string> pages)
    : _owner(&owner), _name(std::move(name)), _pages(std::move(pages)) {
  if (!_pages.empty()) _selected = 0;
}

void Controller::SetSelectedIndex(int index) {
  if (index == _selected) return;
  if (index < 0 || index >= pageCount()) {
    engine::Log::Warning("Controller {} of {}: no page {} (it has {})", _name, _owner->GetName(), index, pageCount());
    return;
  }
  _previous = _selected;
  _selected = index;
  const GObjectPtr keep = _owner->SharedThis();  // a listener may drop the last reference
  // The gears go first, so a listener already finds the children shown or hidden for the new page.
  _owner->ApplyController(this);
  onChanged.Call();
}

std::optional<std::string> Controller::selectedPage() const {
  if (_selected < 0) return std::nullopt;
  return _pages[static_cast<std::size_t>(_selected)];
}

void Controller::SetSelectedPage(std::string_view page) {
  const int i = GetPageIndex(page);
  if (i < 0) {
    engine::Log::Warning("Controller {} of {}: no page '{}'", _name, _owner->GetName(), page);
    return;
  }
  SetSelectedIndex(i);
}

std::optional<std::string> Controller::previousPage() const {
  if (_previous < 0) return std::nullopt;
  return _pages[static_cast<std::size_t>(_previous)];
}

// The component owns its controllers, so holding the component keeps this controller alive while
// its listeners run.
std::shared_ptr<void> Controller::KeepAlive() { return _owner->shared_from_this(); }

int Controller::GetPageIndex(std::string_view page) const {
  for (std::size_t i = 0; i < _pages.size(); ++i)
    if (_pages[i] == page) return static_cast<int>(i);
  return -1;
}

}  // namespace uitk
