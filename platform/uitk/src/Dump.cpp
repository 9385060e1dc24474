/*
 * Turns an object tree, or the whole stage, into JSON text. DumpJson and DumpStageJson both go
 * through Write, which makes a TreeWriter, lets WriteObject or WriteStage fill it and then prints
 * the finished document. WriteObject calls itself for the children of a component, so the JSON
 * nests just as the objects do. The writer remembers the last key and the containers still open,
 * so a key must come right before its value and each start needs its matching end.
 */
#include "uitk/Dump.h"

#include <vector>

#include "Context.h"
#include "engine/Json.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GList.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/UIPanel.h"

namespace uitk {
namespace {

// Writes in the order of the calls, as an event writer does, into a document whose
// members keep that order.
class TreeWriter {
 public:
  // The new container is stored in its parent first, and the address of the stored copy is then
  // kept. Later values therefore land in the document itself and not in a temporary.
  void StartObject() { Open(engine::Json::object()); }
  void StartArray() { Open(engine::Json::array()); }
  void EndObject() { _open.pop_back(); }
  void EndArray() { _open.pop_back(); }
  void Key(const char* k) { _key = k; }
  void String(const char* s) { Put(s); }
  void String(const char* s, std::size_t n) { Put(std::string(s, n)); }
  void Bool(bool b) { Put(b); }
  void Double(double d) { Put(d); }
  void Int(int i) { Put(i); }
  void Null() { Put(nullptr); }
  std::string Text(bool pretty) const {
    // An indent of -1 gives one line without spaces, 2 gives an indented text. The replace handler
    // puts the Unicode replacement character where a name or text holds invalid UTF-8; the default
    // handler would throw.
    return _root.dump(pretty ? 2 : -1, ' ', false, engine::Json::error_handler_t::replace);
  }

 private:
  // Places a value where the writer stands: as the root when nothing is open, at the end of an
  // open array, or under the last key of an open object. The same key used twice in one object
  // keeps the later value.
  engine::Json& Put(engine::Json v) {
    if (_open.empty()) return _root = std::move(v);
    engine::Json& top = *_open.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return top.back();
    }
    return top[_key] = std::move(v);
  }
  void Open(engine::Json v) { _open.push_back(&Put(std::move(v))); }

  engine::Json _root;
  // Pointers into _root, innermost container last. They stay valid because values are added to the
  // innermost container alone, so a parent cannot move its members while one of them is open.
  std::vector<engine::Json*> _open;
  std::string _key;
};

template <class Writer>
void WriteString(Writer& w, const char* key, const std::string& value) {
  w.Key(key);
  // The length is passed along so that text with a zero character inside is not cut short.
  w.String(value.c_str(), value.size());
}

template <class Writer>
void WriteObject(Writer& w, const GObject& o) {
  w.StartObject();
  WriteString(w, "kind", std::string(KindName(o.kind())));
  WriteString(w, "name", o.GetName());
  w.Key("visible");
  w.Bool(o.visible());
  // Shown: the object's switch together with its group and its display gear.
  w.Key("shown");
  w.Bool(o.internalVisible());
  w.Key("x");
  w.Double(o.x());
  w.Key("y");
  w.Double(o.y());
  w.Key("width");
  w.Double(o.width());
  w.Key("height");
  w.Double(o.height());
  // Touchable and grayed are written just when they differ from the usual state, so a reader must
  // take a missing "touchable" as true and a missing "grayed" as false.
  if (!o.touchable()) {
    w.Key("touchable");
    w.Bool(false);
  }
  if (o.grayed()) {
    w.Key("grayed");
    w.Bool(true);
  }
  switch (o.kind()) {
    case ObjectKind::Text:
    case ObjectKind::TextInput:
    case ObjectKind::Button:
    case ObjectKind::ComboBox:
    case ObjectKind::Loader: WriteString(w, "text", o.text()); break;
    case ObjectKind::Component: {
      // A component takes its text from a child named "title". Without one the text is empty, and
      // the member is left out.
      const std::string t = o.text();
      if (!t.empty()) WriteString(w, "text", t);
      break;
    }
    default: break;
  }
  // These casts, unlike the switch on kind, also match classes derived from the named one, and
  // several of them can add members to the same object.
  if (const auto* p = dynamic_cast<const GProgressBar*>(&o)) {
    w.Key("value");
    w.Double(p->value());
    w.Key("max");
    w.Double(p->max());
  }
  if (const auto* b = dynamic_cast<const GButton*>(&o); b != nullptr && b->mode() != ButtonMode::Common) {
    w.Key("selected");
    w.Bool(b->selected());
  }
  if (const auto* cb = dynamic_cast<const GComboBox*>(&o)) {
    w.Key("selectedIndex");
    w.Int(cb->selectedIndex());
    WriteString(w, "value", cb->value());
  }
  if (const auto* l = dynamic_cast<const GList*>(&o)) {
    w.Key("selectedIndex");
    w.Int(l->selectedIndex());
  }
  if (const auto* c = dynamic_cast<const GComponent*>(&o)) {
    if (c->numControllers() > 0) {
      w.Key("controllers");
      w.StartObject();
      for (int i = 0; i < c->numControllers(); ++i) {
        const Controller* ctl = c->GetControllerAt(i);
        w.Key(ctl->name().c_str());
        // A controller with no selected page is written as null, which keeps it apart from a page
        // whose name is empty.
        if (auto page = ctl->selectedPage())
          w.String(page->c_str());
        else
          w.Null();
      }
      w.EndObject();
    }
    if (const ScrollPane* sp = c->scrollPane()) {
      w.Key("scroll");
      w.StartArray();
      w.Double(sp->posX());
      w.Double(sp->posY());
      w.EndArray();
    }
    w.Key("children");
    w.StartArray();
    // Children appear in list order. A component without children still gets an empty array.
    for (const auto& child : c->children()) WriteObject(w, *child);
    w.EndArray();
  }
  w.EndObject();
}

template <class Writer>
void WriteStage(Writer& w) {
  w.StartObject();
  detail::Context* c = detail::LiveCtx();
  w.Key("contentScaleFactor");
  // Without a live context or a root the factor is written as 1 and the list of roots stays empty,
  // so the output has the same outer shape.
  w.Double(c != nullptr && c->root ? c->root->contentScaleFactor() : 1.0);
  w.Key("roots");
  w.StartArray();
  if (c != nullptr) {
    // Sorting comes first because the loop relies on the order; it then runs from the last entry
    // to the first.
    detail::SortRoots(*c);
    for (auto it = c->roots.rbegin(); it != c->roots.rend(); ++it) {
      // The entry does not own its root. Locking keeps the object alive while it is written, and
      // roots that are gone or disposed are skipped.
      auto r = it->root.lock();
      if (!r || !r->IsAlive()) continue;
      if (const auto* pc = dynamic_cast<const PanelContainer*>(r.get())) {
        w.StartObject();
        WriteString(w, "kind", "panel");
        WriteString(w, "name", pc->GetName());
        w.Key("sortingOrder");
        w.Int(it->sortingOrder);
        w.Key("active");
        w.Bool(pc->IsActive());
        if (const UIPanel* p = pc->panel()) {
          WriteString(w, "package", p->packageName());
          WriteString(w, "component", p->componentName());
        }
        w.Key("ui");
        // "ui" is written even when the panel has no object yet, as null, so a panel that is still
        // empty shows up in the dump.
        if (const UIPanel* p = pc->panel(); p != nullptr && p->ui())
          WriteObject(w, *p->ui());
        else
          w.Null();
        w.EndObject();
      } else {
        WriteObject(w, *r);
      }
    }
  }
  w.EndArray();
  w.EndObject();
}

template <class Fn>
std::string Write(bool pretty, Fn&& fn) {
  TreeWriter w;
  fn(w);
  return w.Text(pretty);
}

}  // namespace

std::string DumpJson(const GObject& root, bool pretty) {
  return Write(pretty, [&](auto& w) { WriteObject(w, root); });
}

std::string DumpStageJson(bool pretty) {
  return Write(pretty, [&](auto& w) { WriteStage(w); });
}

}  // namespace uitk
