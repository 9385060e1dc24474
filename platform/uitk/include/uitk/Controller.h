// Controllers: a component's named set of pages, one selected at a time. Children with a
// display gear show only on some pages of a controller of their parent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uitk/Event.h"

namespace uitk {

class GComponent;

class Controller final : public EventDispatcher {
 public:
  Controller(GComponent& owner, std::string name, std::vector<std::string> pages);

  const std::string& name() const { return _name; }
  GComponent& parent() const { return *_owner; }

  // -1 when there are no pages.
  int selectedIndex() const { return _selected; }
  // Selecting another page updates the gears of the parent's children and then
  // dispatches onChanged; an index outside the pages is refused with a log line.
  void SetSelectedIndex(int index);
  std::optional<std::string> selectedPage() const;
  void SetSelectedPage(std::string_view page);
  int previousIndex() const { return _previous; }
  std::optional<std::string> previousPage() const;

  int pageCount() const { return static_cast<int>(_pages.size()); }
  const std::vector<std::string>& pages() const { return _pages; }
  // -1 when the controller has no such page.
  int GetPageIndex(std::string_view page) const;

  EventListener onChanged{this, EventType::Changed};
  EventListener* FindListener(EventType type) override { return type == EventType::Changed ? &onChanged : nullptr; }
  std::shared_ptr<void> KeepAlive() override;

 private:
  GComponent* _owner;  // the controller lives inside its owner
  std::string _name;
  std::vector<std::string> _pages;
  int _selected = -1;
  int _previous = -1;
};

}  // namespace uitk
