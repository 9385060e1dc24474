// Buttons, progress bars, sliders, lists and combo boxes.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Context.h"
#include "StageInput.h"
#include "engine/Log.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GImage.h"
#include "uitk/GList.h"
#include "uitk/GProgressBar.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/UIPackage.h"

namespace uitk {

// ---------------------------------------------------------------------------------------
// GButton

GButton::GButton() { displayObject()->SetName("GButton"); }

// The children and the controller are looked up by name and any of them may be missing, so the
// other methods test these pointers for null before use.
void GButton::ConstructExtension() {
  _titleObject = GetChild("title").get();
  _iconObject = GetChild("icon").get();
  _buttonController = GetController("button");
  if (_titleObject != nullptr) {
    // A title set before construction wins over the designed text; with none set, the designed
    // text becomes the title, so _title and the child agree afterwards.
    if (_title.empty())
      _title = _titleObject->text();
    else
      _titleObject->SetText(_title);
  }
  if (_iconObject != nullptr && !_icon.empty()) _iconObject->SetText(_icon);
  UpdateState();
}

// Changes the state without calling onChanged; in this class that event comes from OnClickDefault.
void GButton::SetSelected(bool v) {
  // A common button has no selected state to show.
  if (_mode == ButtonMode::Common || v == _selected) return;
  _selected = v;
  UpdateState();
}

void GButton::SetTitle(std::string title) {
  _title = std::move(title);
  if (_titleObject != nullptr) _titleObject->SetText(_title);
}

void GButton::SetIcon(std::string url) {
  _icon = std::move(url);
  if (_iconObject != nullptr) _iconObject->SetText(_icon);
}

bool GButton::HasColor() const { return _titleObject != nullptr && _titleObject->HasColor(); }
// The title child holds the colour. Without one, white is reported and SetColor has no effect.
Color GButton::color() const { return _titleObject != nullptr ? _titleObject->color() : Color(1.0f); }
void GButton::SetColor(const Color& c) {
  if (_titleObject != nullptr) _titleObject->SetColor(c);
}

EventListener* GButton::FindListener(EventType type) {
  if (type == EventType::Changed) return &onChanged;
  return GComponent::FindListener(type);
}

// A page the controller lacks leaves it on its current page, so a button may be designed with
// fewer states.
void GButton::SetState(const char* page) {
  if (_buttonController != nullptr && _buttonController->GetPageIndex(page) >= 0) _buttonController->SetSelectedPage(page);
}

// Picks the page from grayed, _down and _selected. The disabled page comes first if it exists;
// otherwise a grayed button falls back to the normal pages, so a selected one without
// "selectedDisabled" shows "down".
void GButton::UpdateState() {
  if (_buttonController == nullptr) return;
  const bool on = _down || _selected;
  if (grayed()) {
    const char* page = _selected ? "selectedDisabled" : "disabled";
    if (_buttonController->GetPageIndex(page) >= 0) {
      SetState(page);
      return;
    }
  }
  SetState(on ? "down" : "up");
}

void GButton::HandleGrayedChanged() { UpdateState(); }

void GButton::OnTouchBeginDefault(EventContext& context) {
  _down = true;
  UpdateState();
  // The release may happen away from the button; it must still come back up.
  Stage::AddTouchMonitor(context.inputEvent().touchId, this);
}

void GButton::OnTouchEndDefault(EventContext&) {
  // A second end event for the same press finds _down already cleared and does nothing.
  if (!_down) return;
  _down = false;
  UpdateState();
}

void GButton::OnClickDefault(EventContext&) {
  if (!_changeStateOnClick) return;
  // A check button flips on each click, while a radio button can be turned on but not off by
  // clicking. The state is updated before onChanged so that listeners read the new value.
  if (_mode == ButtonMode::Check) {
    _selected = !_selected;
    UpdateState();
    onChanged.Call();
  } else if (_mode == ButtonMode::Radio && !_selected) {
    _selected = true;
    UpdateState();
    onChanged.Call();
  }
}

// ---------------------------------------------------------------------------------------
// GProgressBar

GProgressBar::GProgressBar() { displayObject()->SetName("GProgressBar"); }

void GProgressBar::ConstructExtension() {
  _bar = GetChild("bar").get();
  _title = GetChild("title").get();
  if (_bar != nullptr) {
    // The designed width and position stand for 100 percent. They must be read before Update,
    // which may shorten the bar.
    _barMaxWidth = _bar->width();
    _barStartX = _bar->x();
  }
  Update();
}

// The value is stored as given, even outside the range; percent() does the clamping. With a
// maximum of 100, a value of 120 fills the bar but a ValueAndMax title reads "120/100".
void GProgressBar::SetValue(double v) {
  _value = v;
  Update();
}
void GProgressBar::SetMin(double v) {
  _min = v;
  Update();
}
void GProgressBar::SetMax(double v) {
  _max = v;
  Update();
}
void GProgressBar::SetTitleType(ProgressTitleType t) {
  _titleType = t;
  Update();
}

// The share of the range, from 0 to 1: a value of 20 between 10 and 50 gives 0.25. An empty or
// inverted range gives 0 and avoids a division by zero.
double GProgressBar::percent() const { return _max > _min ? std::clamp((_value - _min) / (_max - _min), 0.0, 1.0) : 0.0; }

void GProgressBar::Update() {
  const double p = percent();
  if (_title != nullptr) {
    // Numbers are rounded down, so a share of 0.999 still reads "99%".
    switch (_titleType) {
      case ProgressTitleType::Percent: _title->SetText(fmt::format("{}%", static_cast<long long>(std::floor(p * 100.0)))); break;
      case ProgressTitleType::ValueAndMax: _title->SetText(fmt::format("{}/{}", static_cast<long long>(std::floor(_value)), static_cast<long long>(std::floor(_max)))); break;
      case ProgressTitleType::Value: _title->SetText(fmt::format("{}", static_cast<long long>(std::floor(_value)))); break;
      case ProgressTitleType::Max: _title->SetText(fmt::format("{}", static_cast<long long>(std::floor(_max)))); break;
    }
  }
  if (_bar == nullptr) return;
  // A bar that fills shows the value by its fill; any other is shortened.
  if (auto* img = dynamic_cast<GImage*>(_bar); img != nullptr && img->fillMethod() != FillMethod::None)
    img->SetFillAmount(static_cast<float>(p));
  else
    _bar->SetWidth(static_cast<float>(_barMaxWidth * p));
}

// ---------------------------------------------------------------------------------------
// GSlider

GSlider::GSlider() { displayObject()->SetName("GSlider"); }

void GSlider::ConstructExtension() {
  // The base call ends in Update, so the grip is looked up first; a slider update that found it
  // null would leave it unplaced.
  _grip = GetChild("grip").get();
  GProgressBar::ConstructExtension();
}

void GSlider::SetWholeNumbers(bool v) {
  _wholeNumbers = v;
  // Rounds the current value at once, without onChanged. Turning the option off keeps the rounded
  // value.
  if (v) _value = std::round(_value);
  Update();
}

EventListener* GSlider::FindListener(EventType type) {
  if (type == EventType::Changed) return &onChanged;
  return GProgressBar::FindListener(type);
}

void GSlider::Update() {
  GProgressBar::Update();
  // Centres the grip on the end of the filled part. It works from percent() and not from the bar's
  // width, because a bar that shows its value by fill keeps its full width. With a start of 10, a
  // full width of 200, 25 percent and a grip 20 wide, x is 10 + 50 - 10 = 50.
  if (_grip != nullptr) _grip->SetX(static_cast<float>(_barStartX + _barMaxWidth * percent()) - _grip->width() / 2.0f);
}

// The reverse of Update: turns a stage point into a value. With the bar starting at 10 and 200
// wide, a local x of 65 and an offset of 5 give 0.25; in a range of 0 to 10 that is 2.5, or 3 with
// whole numbers. Points beyond the bar's ends are clamped.
void GSlider::SetFromStagePoint(float stageX, float stageY, float offset) {
  if (_barMaxWidth <= 0.0f) return;
  const glm::vec2 local = GlobalToLocal({stageX, stageY});
  const double p = std::clamp(static_cast<double>((local.x - offset - _barStartX) / _barMaxWidth), 0.0, 1.0);
  double v = _min + p * (_max - _min);
  if (_wholeNumbers) v = std::round(v);
  // Moves that give the same value, common with whole numbers, raise no event.
  if (v == _value) return;
  _value = v;
  Update();
  onChanged.Call();
}

void GSlider::OnTouchBeginDefault(EventContext& context) {
  const InputEvent& e = context.inputEvent();
  GObject* init = context.initiator();
  if (_grip != nullptr && init != nullptr && init->IsDescendantOf(_grip)) {
    _dragTouch = e.touchId;
    const glm::vec2 local = GlobalToLocal({e.x, e.y});
    // The distance from the grip's centre to the press. Moves subtract it, so the grip keeps its
    // place under the finger and does not jump to centre itself there.
    _gripOffset = local.x - (_grip->x() + _grip->width() / 2.0f);
    Stage::AddTouchMonitor(e.touchId, this);
    StageInput::CaptureTouch(e.touchId);  // the grip's moves are not a drag of what holds the slider
    return;
  }
  // A press on the slider itself or inside the bar jumps to that point with no offset; without a
  // bar, a press on any child other than the grip counts too. It starts no drag.
  if (_changeOnClick && init != nullptr && (_bar == nullptr || init == this || init->IsDescendantOf(_bar)))
    SetFromStagePoint(e.x, e.y, 0.0f);
}

void GSlider::OnTouchMoveDefault(EventContext& context) {
  const InputEvent& e = context.inputEvent();
  // Other fingers are ignored while one drags the grip.
  if (e.touchId == _dragTouch) SetFromStagePoint(e.x, e.y, _gripOffset);
}

void GSlider::OnTouchEndDefault(EventContext& context) {
  // -1 marks that no drag is running.
  if (context.inputEvent().touchId == _dragTouch) _dragTouch = -1;
}

// ---------------------------------------------------------------------------------------
// GList

GList::GList() {
  displayObject()->SetName("GList");
  SetOpaque(false);
}

EventListener* GList::FindListener(EventType type) {
  if (type == EventType::ClickItem) return &onClickItem;
  return GComponent::FindListener(type);
}

void GList::SetLayout(ListLayoutType l) {
  _layout = l;
  RefreshLayout();
}
void GList::SetLineGap(float g) {
  _lineGap = g;
  RefreshLayout();
}
void GList::SetColumnGap(float g) {
  _columnGap = g;
  RefreshLayout();
}

// Reuses the object returned last under this URL. If that one has been disposed, it is dropped and
// a new object is made. Null, with a log line, when none can be created.
GObjectPtr GList::TakeFromPool(const std::string& url) {
  if (auto it = _pool.find(url); it != _pool.end() && !it->second.empty()) {
    GObjectPtr obj = std::move(it->second.back());
    it->second.pop_back();
    if (obj->IsAlive()) return obj;
  }
  GObjectPtr obj = UIPackage::CreateObjectFromURL(url);
  if (!obj) engine::Log::Error("GList {}: '{}' names no component to make an item of", GetName(), url);
  return obj;
}

GObjectPtr GList::AddItemFromPool(const std::string& url) {
  GObjectPtr obj = TakeFromPool(url.empty() ? _defaultItem : url);
  if (!obj) return nullptr;
  AddChild(obj);
  RefreshLayout();
  return obj;
}

void GList::RemoveChildToPool(GObject* child) {
  // The returned pointer keeps the child alive between leaving the list and entering the pool.
  GObjectPtr obj = RemoveChild(child);
  if (!obj) return;
  // Deselected before pooling, so that it does not come back later still marked as selected.
  SetItemSelected(*obj, false);
  _pool[obj->resourceURL()].push_back(std::move(obj));
  RefreshLayout();
}

void GList::RemoveChildrenToPool() {
  while (numChildren() > 0) RemoveChildToPool(children().back().get());
}

void GList::SetNumItems(int n) {
  n = std::max(0, n);
  // Stops when no item can be made; the count would not grow and the loop would not end.
  while (numChildren() < n)
    if (!AddItemFromPool()) break;
  while (numChildren() > n) RemoveChildToPool(children().back().get());
  // The renderer runs for every item, reused ones included, once the count is settled.
  if (itemRenderer)
    for (int i = 0; i < numChildren(); ++i) itemRenderer(i, *children()[static_cast<std::size_t>(i)]);
  // The renderer may have changed sizes or visibility, so the items are placed again.
  RefreshLayout();
}

// Places the visible children in child order; hidden ones take no space. cx and cy are the next
// free position, and lineSize is the largest extent across the current line of a flow layout.
void GList::RefreshLayout() {
  float cx = 0.0f, cy = 0.0f, lineSize = 0.0f;
  for (const auto& c : children()) {
    if (!c->internalVisible()) continue;
    switch (_layout) {
      case ListLayoutType::SingleColumn:
        // The single layouts set one coordinate and leave the other as it is.
        c->SetXY(c->x(), cy);
        cy += c->height() + _lineGap;
        break;
      case ListLayoutType::SingleRow:
        c->SetXY(cx, c->y());
        cx += c->width() + _columnGap;
        break;
      case ListLayoutType::FlowHorizontal:
        // The test for cx above 0 keeps an item wider than the list on a line of its own instead
        // of wrapping again. In a list 100 wide with items 40 wide and a column gap of 10, items
        // go to 0 and 50; the third would end at 140, so it starts a new line.
        if (cx > 0.0f && cx + c->width() > width()) {
          cx = 0.0f;
          cy += lineSize + _lineGap;
          lineSize = 0.0f;
        }
        c->SetXY(cx, cy);
        cx += c->width() + _columnGap;
        lineSize = std::max(lineSize, c->height());
        break;
      case ListLayoutType::FlowVertical:
        // The same wrapping turned around: columns fill downwards, and lineSize holds the widest
        // item of the column.
        if (cy > 0.0f && cy + c->height() > height()) {
          cy = 0.0f;
          cx += lineSize + _columnGap;
          lineSize = 0.0f;
        }
        c->SetXY(cx, cy);
        cy += c->height() + _lineGap;
        lineSize = std::max(lineSize, c->width());
        break;
    }
  }
}

void GList::HandleSizeChanged() {
  GComponent::HandleSizeChanged();
  // The single layouts do not depend on the list's own size.
  if (_layout == ListLayoutType::FlowHorizontal || _layout == ListLayoutType::FlowVertical) RefreshLayout();
}

void GList::SetItemSelected(GObject& item, bool selected) {
  // The item is removed before it may be added again, so it is held at most once. Expired and
  // disposed entries are cleaned out in the same pass.
  std::erase_if(_selected, [&](const std::weak_ptr<GObject>& w) {
    auto s = w.lock();
    return !s || !s->IsAlive() || s.get() == &item;
  });
  if (selected) _selected.push_back(item.SharedThis());
  if (auto* b = item.As<GButton>()) b->SetSelected(selected);
}

// The lowest index among the selected items that are still children, or -1 when there are none.
int GList::selectedIndex() const {
  int best = -1;
  for (const auto& w : _selected)
    if (auto s = w.lock(); s && s->parent() == this) {
      const int i = GetChildIndex(s.get());
      if (best < 0 || i < best) best = i;
    }
  return best;
}

std::vector<int> GList::GetSelection() const {
  std::vector<int> out;
  for (const auto& w : _selected)
    if (auto s = w.lock(); s && s->parent() == this) out.push_back(GetChildIndex(s.get()));
  // _selected is in order of selection: picking item 4 and then item 1 yields 1, 4 here.
  std::sort(out.begin(), out.end());
  return out;
}

void GList::ClearSelection() {
  // The entries are moved out first, so _selected is already empty while the buttons are being
  // changed.
  auto selected = std::move(_selected);
  _selected.clear();
  for (auto& w : selected)
    if (auto s = w.lock())
      if (auto* b = s->As<GButton>()) b->SetSelected(false);
}

// In single mode the old selection is cleared even if there is no item at the index. In the other
// modes the item is added to the selection. onClickItem is not called.
void GList::SetSelectedIndex(int index) {
  const GObjectPtr item = GetChildAt(index);
  if (_selectionMode == ListSelectionMode::Single) ClearSelection();
  if (item) SetItemSelected(*item, true);
}

void GList::OnClickDefault(EventContext& context) {
  GObject* item = context.initiator();
  while (item != nullptr && item->parent() != this) item = item->parent();
  // The climb from the clicked object found no direct child of the list, so the click hit no item.
  if (item == nullptr) return;
  switch (_selectionMode) {
    case ListSelectionMode::Single:
      ClearSelection();
      SetItemSelected(*item, true);
      break;
    case ListSelectionMode::Multiple: {
      const bool on = std::any_of(_selected.begin(), _selected.end(), [&](const auto& w) { return w.lock().get() == item; });
      SetItemSelected(*item, !on);
      break;
    }
    case ListSelectionMode::None: break;
  }
  // Called after the selection has changed, and in None mode too, with the item as the event's
  // data.
  onClickItem.Call(item->SharedThis());
}

void GList::DisposeContent() {
  GComponent::DisposeContent();
  // Pooled objects are no longer children, so they are disposed here, separately from the base
  // class's content.
  for (auto& [url, objs] : _pool)
    for (auto& o : objs) o->Dispose();
  _pool.clear();
  _selected.clear();
  onClickItem.Clear();
  itemRenderer = nullptr;
}

// ---------------------------------------------------------------------------------------
// GComboBox

GComboBox::GComboBox() { displayObject()->SetName("GComboBox"); }

EventListener* GComboBox::FindListener(EventType type) {
  if (type == EventType::Changed) return &onChanged;
  return GComponent::FindListener(type);
}

void GComboBox::ConstructExtension() {
  _titleObject = GetChild("title").get();
  // The designed text is replaced even when _title is empty, unlike in a button.
  if (_titleObject != nullptr) _titleObject->SetText(_title);
}

void GComboBox::SetText(std::string_view text) {
  _title.assign(text);
  if (_titleObject != nullptr) _titleObject->SetText(_title);
}

void GComboBox::SetItems(std::vector<std::string> items) {
  _items = std::move(items);
  if (_items.empty()) {
    _selectedIndex = -1;
    SetText("");
    return;
  }
  // Keeps the selection within the new items: index 5 with three items becomes 2, and no selection
  // becomes the first item. onChanged is not called.
  if (_selectedIndex >= static_cast<int>(_items.size()))
    _selectedIndex = static_cast<int>(_items.size()) - 1;
  else if (_selectedIndex < 0)
    _selectedIndex = 0;
  SetText(_items[static_cast<std::size_t>(_selectedIndex)]);
}

void GComboBox::SetSelectedIndex(int index) {
  if (index == _selectedIndex) return;
  // An index out of range means no selection, shown as an empty text.
  _selectedIndex = (index >= 0 && index < static_cast<int>(_items.size())) ? index : -1;
  SetText(_selectedIndex >= 0 ? _items[static_cast<std::size_t>(_selectedIndex)] : std::string());
}

std::string GComboBox::value() const {
  // _values is matched to _items by index and may be shorter; an item without a value gives an
  // empty string.
  if (_selectedIndex < 0 || _selectedIndex >= static_cast<int>(_values.size())) return {};
  return _values[static_cast<std::size_t>(_selectedIndex)];
}

void GComboBox::SetValue(std::string_view value) {
  const auto it = std::find(_values.begin(), _values.end(), value);
  // With duplicate values the first match is selected; an unknown value clears the selection.
  SetSelectedIndex(it == _values.end() ? -1 : static_cast<int>(it - _values.begin()));
}

bool GComboBox::dropdownShown() const { return _dropdown && _dropdown->parent() != nullptr; }

// The drop-down is created on first use and kept, but its list is refilled on each opening so that
// it shows the current items.
bool GComboBox::ShowDropdown() {
  if (_dropdownUrl.empty()) return false;
  if (!_dropdown) {
    GObjectPtr obj = UIPackage::CreateObjectFromURL(_dropdownUrl);
    auto comp = std::dynamic_pointer_cast<GComponent>(obj);
    GList* list = comp ? comp->GetChild("list") ? comp->GetChild("list")->As<GList>() : nullptr : nullptr;
    if (list == nullptr) {
      engine::Log::Error("GComboBox {}: the drop-down '{}' is not a component with a list named \"list\"", GetName(), _dropdownUrl);
      // The object may exist but lack the list; it is disposed because nothing will keep it.
      if (obj) obj->Dispose();
      return false;
    }
    _dropdown = std::move(comp);
    _list = list;
    // The clicked item arrives as the event's data, and its position in the list is the index of
    // the choice.
    _list->onClickItem.Add([this](EventContext& c) {
      const auto item = std::dynamic_pointer_cast<GObject>(c.dataObject());
      PickFromList(item ? _list->GetChildIndex(item.get()) : -1);
    });
  }
  _list->RemoveChildrenToPool();
  for (const auto& text : _items)
    if (GObjectPtr item = _list->AddItemFromPool()) item->SetText(text);
  // Marks the current choice without raising onClickItem, so opening does not count as a pick.
  _list->SetSelectedIndex(_selectedIndex);
  _dropdown->SetWidth(width());
  RootView::inst().ShowPopup(_dropdown, this);
  return true;
}

void GComboBox::PickFromList(int index) {
  // Closes first, so that picking the current item again still hides the list though nothing
  // changes.
  RootView::inst().HidePopup(_dropdown.get());
  if (index < 0 || index == _selectedIndex) return;
  SetSelectedIndex(index);
  onChanged.Call();
}

void GComboBox::OnClickDefault(EventContext&) {
  // The touch that closed the drop-down must not open it again.
  if (_dropdown && StageInput::JustClosedPopup(_dropdown.get())) return;
  ShowDropdown();
}

void GComboBox::DisposeContent() {
  GComponent::DisposeContent();
  if (_dropdown) {
    _dropdown->Dispose();
    _dropdown.reset();
    // _list points into the drop-down, so it is cleared together with it.
    _list = nullptr;
  }
  onChanged.Clear();
}

}  // namespace uitk
