// Lists: a component whose children are items laid out in a column, a row or a flow, made
// from a default item URL and recycled through a pool. With overflow Scroll it has a
// scroll pane.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uitk/GComponent.h"

namespace uitk {

class GList final : public GComponent {
 public:
  using ItemRenderer = std::function<void(int index, GObject& item)>;

  GList();
  const char* TypeName() const override { return "GList"; }
  ObjectKind kind() const override { return ObjectKind::List; }

  const std::string& defaultItem() const { return _defaultItem; }
  void SetDefaultItem(std::string url) { _defaultItem = std::move(url); }
  ListLayoutType layout() const { return _layout; }
  void SetLayout(ListLayoutType l);
  float lineGap() const { return _lineGap; }
  void SetLineGap(float g);
  float columnGap() const { return _columnGap; }
  void SetColumnGap(float g);
  ListSelectionMode selectionMode() const { return _selectionMode; }
  void SetSelectionMode(ListSelectionMode m) { _selectionMode = m; }

  // An item from the pool (or made from the URL; empty: the default item), added last.
  // Null, with a log line, when the URL names no component.
  GObjectPtr AddItemFromPool(const std::string& url = {});
  void RemoveChildToPool(GObject* child);
  void RemoveChildrenToPool();

  // Sets the number of items, making or pooling them, and renders each one.
  void SetNumItems(int n);
  int numItems() const { return numChildren(); }
  ItemRenderer itemRenderer;

  // The first selected item's index, -1 for none.
  int selectedIndex() const;
  void SetSelectedIndex(int index);
  std::vector<int> GetSelection() const;
  void ClearSelection();

  // Dispatched when an item is clicked; the context's dataObject is the item.
  EventListener onClickItem{this, EventType::ClickItem};
  EventListener* FindListener(EventType type) override;

  // Places the items again; done by itself when items come or go.
  void RefreshLayout();

 protected:
  void OnClickDefault(EventContext& context) override;
  void HandleSizeChanged() override;
  void DisposeContent() override;

 private:
  GObjectPtr TakeFromPool(const std::string& url);
  void SetItemSelected(GObject& item, bool selected);

  std::string _defaultItem;
  ListLayoutType _layout = ListLayoutType::SingleColumn;
  ListSelectionMode _selectionMode = ListSelectionMode::Single;
  float _lineGap = 0.0f;
  float _columnGap = 0.0f;
  std::map<std::string, std::vector<GObjectPtr>, std::less<>> _pool;
  std::vector<std::weak_ptr<GObject>> _selected;
};

}  // namespace uitk
