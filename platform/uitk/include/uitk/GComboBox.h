// Combo boxes: a title showing the selected item, and a drop-down list opened by a
// click. The drop-down is the package component that "dropdown" names (a URL), with a
// list child named "list"; the items are the shown texts, the values stand behind them.
#pragma once

#include <string>
#include <vector>

#include "uitk/GComponent.h"

namespace uitk {

class GList;

class GComboBox final : public GComponent {
 public:
  GComboBox();
  const char* TypeName() const override { return "GComboBox"; }
  ObjectKind kind() const override { return ObjectKind::ComboBox; }

  const std::vector<std::string>& items() const { return _items; }
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& values() const { return _values; }
  void SetValues(std::vector<std::string> values) { _values = std::move(values); }
  // -1 for none; setting it does not dispatch onChanged.
  int selectedIndex() const { return _selectedIndex; }
  void SetSelectedIndex(int index);
  // The value of the selected item (empty without one).
  std::string value() const;
  void SetValue(std::string_view value);
  int visibleItemCount() const { return _visibleItemCount; }
  void SetVisibleItemCount(int n) { _visibleItemCount = n; }
  const std::string& dropdownUrl() const { return _dropdownUrl; }
  void SetDropdownUrl(std::string url) { _dropdownUrl = std::move(url); }

  std::string text() const override { return _title; }
  void SetText(std::string_view text) override;

  // Shows the drop-down under the box; false when it has none.
  bool ShowDropdown();
  bool dropdownShown() const;
  GComponent* dropdown() const { return _dropdown.get(); }

  // Dispatched when the player picks an item.
  EventListener onChanged{this, EventType::Changed};
  EventListener* FindListener(EventType type) override;

  void ConstructExtension() override;

 protected:
  void OnClickDefault(EventContext& context) override;
  void DisposeContent() override;

 private:
  void PickFromList(int index);

  std::vector<std::string> _items;
  std::vector<std::string> _values;
  int _selectedIndex = -1;
  int _visibleItemCount = 10;
  std::string _title;
  std::string _dropdownUrl;
  GObject* _titleObject = nullptr;
  GComponentPtr _dropdown;
  GList* _list = nullptr;
};

}  // namespace uitk
