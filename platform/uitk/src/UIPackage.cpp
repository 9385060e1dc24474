/*
 * Turns package descriptions and their atlas textures into packages, and packages into trees of UI
 * objects. AddPackage gets the description and then the atlases from the caller's loader, and puts
 * the package in the context's list only when all of it is there. Lookups by name or URL go
 * through that list. CreateObject finds a component's description and gives it to a
 * PackageBuilder, whose two build methods call each other down the tree. The items point into the
 * package's parsed data, so that data has to stay in place as long as they do.
 */
#include "uitk/UIPackage.h"

#include <fmt/format.h>

#include <algorithm>

#include "Context.h"
#include "PackageData.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GGraph.h"
#include "uitk/GGroup.h"
#include "uitk/GImage.h"
#include "uitk/GList.h"
#include "uitk/GLoader.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"

namespace uitk {

// Makes objects from a checked description. Every reference was checked when the package
// was added, so building does not fail part-way.
struct PackageBuilder {
  UIPackage& pkg;
  // How many BuildComponent calls are adding children right now.
  int depth = 0;

  // Bounds the recursion. The root's children are built at depth 1, so at most 32 levels of
  // components are filled, the root included; below that a child with a source becomes an empty
  // object of its kind.
  static constexpr int kMaxDepth = 32;

  static std::shared_ptr<GComponent> MakeComponent(ObjectKind kind) {
    switch (kind) {
      case ObjectKind::Button: return std::make_shared<GButton>();
      case ObjectKind::ProgressBar: return std::make_shared<GProgressBar>();
      case ObjectKind::Slider: return std::make_shared<GSlider>();
      case ObjectKind::ComboBox: return std::make_shared<GComboBox>();
      default: return std::make_shared<GComponent>();
    }
  }

  // Sets only the values that are given. A placed component passes here twice, first with its
  // definition's values and then with those of the instance, so a definition with max 100 and
  // value 20 placed with value 70 ends at 70 of 100. The blocks do not exclude each other: an
  // object gets each one whose type it matches.
  static void ApplyExt(GComponent& c, const ExtProps& e) {
    if (auto* b = c.As<GButton>()) {
      if (e.mode) b->SetMode(*e.mode);
      if (e.selected) b->SetSelected(*e.selected);
      if (e.icon) b->SetIcon(*e.icon);
    }
    if (auto* p = c.As<GProgressBar>()) {
      // The limits go in before the value, so the value is set against the final range.
      if (e.min) p->SetMin(*e.min);
      if (e.max) p->SetMax(*e.max);
      if (e.titleType) p->SetTitleType(*e.titleType);
      if (e.value) p->SetValue(*e.value);
    }
    if (auto* s = c.As<GSlider>()) {
      if (e.wholeNumbers) s->SetWholeNumbers(*e.wholeNumbers);
      if (e.changeOnClick) s->SetChangeOnClick(*e.changeOnClick);
    }
    if (auto* cb = c.As<GComboBox>()) {
      if (e.dropdown) cb->SetDropdownUrl(*e.dropdown);
      if (e.visibleItemCount) cb->SetVisibleItemCount(*e.visibleItemCount);
      if (e.values) cb->SetValues(*e.values);
      if (e.items) cb->SetItems(*e.items);
      // Comes after the lists, because the index refers to their entries.
      if (e.selectedIndex) cb->SetSelectedIndex(*e.selectedIndex);
    }
  }

  // Builds a component from its definition. The instance is the description of the child that
  // places it, or null for a root; only its kind is used here, and BuildChild applies the rest of
  // it afterwards.
  GObjectPtr BuildComponent(const ComponentDesc& def, const ObjectDesc* instance) {
    // A specific kind on the instance wins over the definition's: a definition that extends Button
    // becomes a slider when placed as Slider, and stays a button when placed as plain Component.
    const ObjectKind cls = (instance != nullptr && instance->kind != ObjectKind::Component) ? instance->kind : def.extension;
    std::shared_ptr<GComponent> comp = MakeComponent(cls);
    comp->SetName(def.name);
    comp->SetResourceURL(UIPackage::GetItemURL(pkg.name(), def.name));
    comp->SetSize(def.size.x, def.size.y);
    comp->SetOpaque(def.opaque);
    comp->SetOverflow(def.overflow, def.scroll);
    // The pane is asked for after SetOverflow, and can be null, in which case there is no page
    // mode to set.
    if (comp->scrollPane() != nullptr) comp->scrollPane()->SetPageMode(def.pageMode);
    for (const auto& c : def.controllers) {
      Controller& ctl = comp->AddController(c.name, c.pages);
      if (!c.pages.empty()) ctl.SetSelectedIndex(c.selected);
    }
    ++depth;
    for (const auto& d : def.children) comp->AddChild(BuildChild(d));
    --depth;
    const auto& kids = comp->children();
    // Groups, gears and the mask need a second pass, since they refer to other objects of this
    // component: a child may name a group that comes later in the list.
    for (std::size_t i = 0; i < def.children.size() && i < kids.size(); ++i) {
      const ObjectDesc& d = def.children[i];
      GObject& obj = *kids[i];
      if (!d.group.empty()) {
        // Groups are matched by name among the siblings, as the check did.
        for (std::size_t j = 0; j < def.children.size(); ++j)
          if (def.children[j].name == d.group && def.children[j].kind == ObjectKind::Group) {
            obj.SetGroup(std::static_pointer_cast<GGroup>(kids[j]));
            break;
          }
      }
      if (!d.gearController.empty()) obj.SetGearDisplay(comp->GetController(d.gearController), d.gearPages);
      if (!def.mask.empty() && d.name == def.mask) comp->SetMask(&obj, def.reversedMask);
    }
    for (const auto& t : def.transitions) {
      Transition& tr = comp->AddTransition(t.name);
      for (const auto& item : t.items) tr.AddItem(item);
      if (t.autoPlay) tr.SetAutoPlay(true, t.autoPlayTimes, t.autoPlayDelay);
    }
    // Runs when the children, controllers and transitions are in place. The title and the
    // extension values follow it, so they reach an object that is already set up.
    comp->ConstructExtension();
    if (def.title) comp->SetText(*def.title);
    ApplyExt(*comp, def.ext);
    return comp;
  }

  // Builds one child: first what belongs to its kind, then the properties shared by all kinds,
  // then list items and text. Optional values that are absent leave what the earlier steps set.
  GObjectPtr BuildChild(const ObjectDesc& d) {
    GObjectPtr obj;
    switch (d.kind) {
      case ObjectKind::Image: {
        auto img = std::make_shared<GImage>();
        if (!d.sprite.empty()) {
          img->SetTexture(pkg.GetItem(d.sprite)->Load());
          // Only a starting size; a size in the description replaces it further down.
          img->SetNativeSize();
        }
        if (d.color) img->SetColor(*d.color);
        img->SetFlip(d.flip);
        img->SetFillMethod(d.fillMethod);
        img->SetFillOrigin(d.fillOrigin);
        img->SetFillClockwise(d.fillClockwise);
        img->SetFillAmount(d.fillAmount);
        obj = img;
        break;
      }
      case ObjectKind::Text:
      case ObjectKind::TextInput: {
        std::shared_ptr<GTextField> t;
        if (d.kind == ObjectKind::TextInput) {
          auto in = std::make_shared<GTextInput>();
          in->SetPromptText(d.prompt);
          in->SetMaxLength(d.maxLength);
          in->SetDisplayAsPassword(d.password);
          // From here on an input is set up like any other text field.
          t = in;
        } else {
          t = std::make_shared<GTextField>();
        }
        t->SetFont(d.font);
        if (d.fontSize) t->SetFontSize(*d.fontSize);
        if (d.color) t->SetColor(*d.color);
        t->SetAlign(d.align);
        t->SetVerticalAlign(d.verticalAlign);
        t->SetSingleLine(d.singleLine);
        t->SetLetterSpacing(d.letterSpacing);
        t->SetLineSpacing(d.lineSpacing);
        t->SetStroke(d.stroke, d.strokeColor);
        if (d.shadowOffset) t->SetShadow(*d.shadowOffset, d.shadowColor);
        t->SetAutoSize(d.autoSizeText);
        obj = t;
        break;
      }
      case ObjectKind::Graph: {
        auto g = std::make_shared<GGraph>();
        if (d.shape == GraphShape::Rect) g->DrawRect(d.lineSize, d.lineColor, d.fillColor);
        if (d.shape == GraphShape::Ellipse) g->DrawEllipse(d.lineSize, d.lineColor, d.fillColor);
        if (d.shape == GraphShape::Polygon) g->DrawPolygon(d.points, d.lineSize, d.lineColor, d.fillColor);
        if (d.color) g->SetColor(*d.color);
        obj = g;
        break;
      }
      case ObjectKind::Loader: {
        auto l = std::make_shared<GLoader>();
        l->SetFill(d.fill);
        l->SetAutoSize(d.autoSize);
        if (d.color) l->SetColor(*d.color);
        obj = l;
        break;
      }
      case ObjectKind::Group: obj = std::make_shared<GGroup>(); break;
      case ObjectKind::List: {
        auto list = std::make_shared<GList>();
        list->SetOverflow(d.overflow, d.scroll);
        if (list->scrollPane() != nullptr) list->scrollPane()->SetPageMode(d.pageMode);
        list->SetDefaultItem(d.defaultItem);
        list->SetLayout(d.layout);
        list->SetLineGap(d.lineGap);
        list->SetColumnGap(d.columnGap);
        list->SetSelectionMode(d.selectionMode);
        obj = list;
        break;
      }
      default: {
        // The lookup result is used without a test because references were checked when the
        // package was added. Without a source the child is a bare object of its kind.
        if (!d.src.empty() && depth < kMaxDepth)
          obj = BuildComponent(pkg._data->components.find(d.src)->second, &d);
        else
          obj = MakeComponent(d.kind);
        break;
      }
    }
    // Replaces the definition's name that BuildComponent gave, so siblings made from one component
    // can be told apart.
    obj->SetName(d.name);
    // Without a size of its own, a placed component keeps the size of its definition.
    if (d.size) obj->SetSize(d.size->x, d.size->y);
    // Set before the position, because pivotAsAnchor changes which point of the object the
    // position refers to.
    if (d.pivot) obj->SetPivot(d.pivot->x, d.pivot->y, d.pivotAsAnchor);
    if (d.xy) obj->SetXY(d.xy->x, d.xy->y);
    obj->SetRotation(d.rotation);
    if (d.scale) obj->SetScale(d.scale->x, d.scale->y);
    obj->SetAlpha(d.alpha);
    obj->SetVisible(d.visible);
    obj->SetTouchable(d.touchable);
    obj->SetGrayed(d.grayed);
    obj->SetDraggable(d.draggable);
    obj->SetSortingOrder(d.sortingOrder);
    if (auto* comp = obj->As<GComponent>()) {
      // A component built from a source had this call in BuildComponent, so here it is for those
      // made bare.
      if (d.src.empty() && d.kind != ObjectKind::List) comp->ConstructExtension();
      ApplyExt(*comp, d.ext);
    }
    // The items come after the list's default item, layout and gaps are set. An entry for which no
    // object could be made is skipped.
    if (auto* list = obj->As<GList>()) {
      for (const auto& item : d.listItems)
        if (GObjectPtr it = list->AddItemFromPool(item.url)) {
          if (!item.name.empty()) it->SetName(item.name);
          if (item.text) it->SetText(*item.text);
        }
    }
    if (d.kind == ObjectKind::Loader) obj->SetText(d.url);  // after autoSize, so the size follows
    // Only a given text is set, so a placed component otherwise keeps the title from its
    // definition. A loader's text slot already holds its URL.
    if (d.text && d.kind != ObjectKind::Loader) obj->SetText(*d.text);
    return obj;
  }
};

// ---------------------------------------------------------------------------------------
// PackageItem

std::string PackageItem::url() const { return UIPackage::GetItemURL(_owner->name(), _name); }

// Nothing is read here: AddPackage made the texture already. A component's item has none and gives
// null.
UITexturePtr PackageItem::Load() { return _texture; }

// ---------------------------------------------------------------------------------------
// UIPackage

UIPackage::UIPackage() = default;
// Defined in this file, where PackageData is a complete type, as destroying a unique_ptr to it
// requires.
UIPackage::~UIPackage() = default;

// Parses a description without adding a package. An empty result means it is good, so a refusal
// that comes without a message gets a stock one. When asked for, fonts receives the sorted font
// names of the components' children, each once; after a failure it is left as it was.
std::string UIPackage::CheckDescription(std::string_view packageName, std::string_view json,
                                        std::vector<std::string>* fonts) {
  std::string error;
  const std::optional<PackageData> data = ParsePackage(packageName, json, error);
  if (!data) return error.empty() ? std::string("the description was refused") : error;
  if (fonts != nullptr) {
    fonts->clear();
    for (const auto& [name, comp] : data->components)
      for (const auto& d : comp.children)
        if (!d.font.empty()) fonts->push_back(d.font);
    std::sort(fonts->begin(), fonts->end());
    // unique only drops equal neighbours, which is why the names are sorted first.
    fonts->erase(std::unique(fonts->begin(), fonts->end()), fonts->end());
  }
  return {};
}

// Adds a package completely or not at all. A name that is already present returns the existing
// package without calling the loader; any failure is logged and gives null.
std::shared_ptr<UIPackage> UIPackage::AddPackage(const std::string& name, ResourceLoader loader) {
  if (auto existing = GetByName(name)) return existing;
  if (name.empty() || !loader) {
    engine::Log::Error("UIPackage: a package needs a name and a resource loader");
    return nullptr;
  }
  // The loader gets the name and the extension apart: for package Main, "Main_fui" and ".bytes".
  const std::string descName = name + "_fui";
  std::optional<PackageResource> desc = loader(descName, ".bytes", ResourceType::Description);
  if (!desc || desc->bytes.empty()) {
    engine::Log::Error("UIPackage: package '{}': its description {} was not found or is empty", name, descName);
    return nullptr;
  }
  std::string error;
  std::optional<PackageData> data = ParsePackage(name, desc->bytes, error);
  if (!data) {
    engine::Log::Error("UIPackage: package '{}': {}", name, error);
    return nullptr;
  }
  std::shared_ptr<UIPackage> pkg(new UIPackage());
  pkg->_name = name;
  for (std::size_t i = 0; i < data->atlases.size(); ++i) {
    // Atlases are numbered from 0 in the order of the description: Main_atlas0, Main_atlas1 and so
    // on.
    const std::string atlasName = fmt::format("{}_atlas{}", name, i);
    std::optional<PackageResource> res = loader(atlasName, ".png", ResourceType::Texture);
    if (!res || !engine::IsAlive(res->object)) {
      engine::Log::Error("UIPackage: package '{}': its atlas texture {} was not found", name, atlasName);
      pkg->ReleaseResources();  // the atlases taken so far go back as their loader asked
      return nullptr;
    }
    // Keeps the same order as the description's atlases, because a sprite's atlas number indexes
    // both lists.
    pkg->_atlases.push_back(std::move(*res));
  }
  // Must come before the items are made: they keep the addresses of components inside this data,
  // so it may not be replaced or lose entries while they exist.
  pkg->_data = std::make_unique<PackageData>(std::move(*data));
  for (const auto& [compName, comp] : pkg->_data->components) {
    auto item = std::make_unique<PackageItem>();
    // A plain pointer is enough, since the package owns its items.
    item->_owner = pkg.get();
    item->_type = PackageItemType::Component;
    item->_name = compName;
    item->_width = comp.size.x;
    item->_height = comp.size.y;
    item->_component = &comp;
    pkg->_items.push_back(std::move(item));
  }
  for (const auto& [spriteName, s] : pkg->_data->sprites) {
    // For example, in an atlas of 200 by 100, a sprite at (50, 10) that is 40 wide and 20 high
    // starts at u 0.25 and v 1 - 30/100 = 0.7, and covers 0.2 by 0.2.
    const AtlasDesc& a = pkg->_data->atlases[static_cast<std::size_t>(s.atlas)];
    // Texture coordinates start at the bottom left; sprite rectangles at the top left.
    const Rect uv{s.rect.x / a.width, 1.0f - s.rect.yMax() / a.height, s.rect.width / a.width, s.rect.height / a.height};
    // A rotated sprite lies on its side in the atlas, so its shown size swaps the two: a 40 by 20
    // rectangle gives an image 20 wide and 40 high. The coordinates above keep the atlas's own
    // orientation.
    const float w = s.rotated ? s.rect.height : s.rect.width;
    const float h = s.rotated ? s.rect.width : s.rect.height;
    auto item = std::make_unique<PackageItem>();
    item->_owner = pkg.get();
    item->_type = PackageItemType::Image;
    item->_name = spriteName;
    item->_width = w;
    item->_height = h;
    item->_texture = std::make_shared<UITexture>(pkg->_atlases[static_cast<std::size_t>(s.atlas)].object, uv, w, h, s.rotated);
    item->_texture->SetScale9Grid(s.scale9);
    item->_texture->SetTiled(s.tiled);
    pkg->_items.push_back(std::move(item));
  }
  // Listed last, so no lookup can find a package that is only half built.
  detail::Ctx().packages.push_back(pkg);
  engine::Log::Info("UIPackage: added package '{}' ({} components, {} sprites)", name, pkg->_data->components.size(),
                    pkg->_data->sprites.size());
  return pkg;
}

// Destroys the atlas textures whose loader asked for it, provided they are still alive and the
// engine still exists; the others are just let go. The list is empty afterwards, so a second call
// does nothing.
void UIPackage::ReleaseResources() {
  for (auto& r : _atlases)
    if (r.releaseMode == ReleaseMode::Destroy && engine::IsAlive(r.object) && engine::Engine::Exists())
      engine::Engine::Current().Destroy(r.object);
  _atlases.clear();
}

// Does nothing when there is no live context or no such package. Others may still hold the
// package, but its atlases are released now.
void UIPackage::RemovePackage(std::string_view name) {
  detail::Context* c = detail::LiveCtx();
  if (c == nullptr) return;
  auto it = std::find_if(c->packages.begin(), c->packages.end(), [&](const auto& p) { return p->name() == name; });
  if (it == c->packages.end()) return;
  // This copy keeps the package alive after it leaves the list, for the release that follows.
  auto pkg = *it;
  c->packages.erase(it);
  pkg->ReleaseResources();
}

void UIPackage::RemoveAllPackages() {
  detail::Context* c = detail::LiveCtx();
  if (c == nullptr) return;
  // Takes the whole list out first, so the context shows no packages while their textures are
  // released. A moved-from vector has no promised content, hence the clear.
  auto packages = std::move(c->packages);
  c->packages.clear();
  for (auto& p : packages) p->ReleaseResources();
}

// Exact match over the list. AddPackage never lists a name twice, so there is at most one hit.
std::shared_ptr<UIPackage> UIPackage::GetByName(std::string_view name) {
  for (const auto& p : detail::Ctx().packages)
    if (p->name() == name) return p;
  return nullptr;
}

std::vector<std::string> UIPackage::GetPackageNames() {
  std::vector<std::string> out;
  for (const auto& p : detail::Ctx().packages) out.push_back(p->name());
  return out;
}

GObjectPtr UIPackage::CreateObject(std::string_view packageName, std::string_view componentName) {
  auto pkg = GetByName(packageName);
  if (!pkg) {
    engine::Log::Error("UIPackage: package '{}' is not added; cannot create '{}'", packageName, componentName);
    return nullptr;
  }
  return pkg->CreateObject(componentName);
}

// Logs and gives null for an unknown component name.
GObjectPtr UIPackage::CreateObject(std::string_view componentName) {
  const auto it = _data->components.find(componentName);
  if (it == _data->components.end()) {
    engine::Log::Error("UIPackage: package '{}' has no component '{}'", _name, componentName);
    return nullptr;
  }
  // A fresh builder for each call starts the depth at 0. With no instance, the definition's
  // extension alone decides the type of the root.
  PackageBuilder builder{*this};
  return builder.BuildComponent(it->second, nullptr);
}

namespace {
bool SplitUrl(std::string_view url, std::string_view& package, std::string_view& item) {
  constexpr std::string_view kScheme = "uitk://";
  if (!url.starts_with(kScheme)) return false;
  url.remove_prefix(kScheme.size());
  const auto slash = url.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= url.size()) return false;
  package = url.substr(0, slash);
  item = url.substr(slash + 1);
  return true;
}
}  // namespace

GObjectPtr UIPackage::CreateObjectFromURL(std::string_view url) {
  std::string_view package, item;
  if (!SplitUrl(url, package, item)) {
    engine::Log::Error("UIPackage: '{}' is not a package item URL (uitk://package/item)", url);
    return nullptr;
  }
  return CreateObject(package, item);
}

// Unlike CreateObjectFromURL, this gives null without logging when the URL is malformed or names
// nothing.
PackageItem* UIPackage::GetItemByURL(std::string_view url) {
  std::string_view package, item;
  if (!SplitUrl(url, package, item)) return nullptr;
  auto pkg = GetByName(package);
  return pkg ? pkg->GetItem(item) : nullptr;
}

// The reverse of SplitUrl, as long as both names have text and the package name has no slash.
std::string UIPackage::GetItemURL(std::string_view packageName, std::string_view itemName) {
  return fmt::format("uitk://{}/{}", packageName, itemName);
}

// The pointer belongs to the package and is good only while the package lives.
PackageItem* UIPackage::GetItem(std::string_view itemName) {
  for (auto& i : _items)
    if (i->_name == itemName) return i.get();
  return nullptr;
}

std::vector<std::string> UIPackage::GetComponentNames() const {
  std::vector<std::string> out;
  for (const auto& [n, c] : _data->components) out.push_back(n);
  return out;
}

}  // namespace uitk
