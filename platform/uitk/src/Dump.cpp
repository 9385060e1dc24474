#include "uitk/Dump.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Context.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GList.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/UIPanel.h"

namespace uitk {
namespace {

template <class Writer>
void WriteString(Writer& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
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
      const std::string t = o.text();
      if (!t.empty()) WriteString(w, "text", t);
      break;
    }
    default: break;
  }
  if (const auto* t = dynamic_cast<const GTextField*>(&o)) {
    // The size the text takes as shaped and drawn (its box is width and height).
    w.Key("textWidth");
    w.Double(t->textWidth());
    w.Key("textHeight");
    w.Double(t->textHeight());
  }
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
  w.Double(c != nullptr && c->root ? c->root->contentScaleFactor() : 1.0);
  w.Key("roots");
  w.StartArray();
  if (c != nullptr) {
    detail::SortRoots(*c);
    for (auto it = c->roots.rbegin(); it != c->roots.rend(); ++it) {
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
  rapidjson::StringBuffer buf;
  if (pretty) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 2);
    fn(w);
  } else {
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    fn(w);
  }
  return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace

std::string DumpJson(const GObject& root, bool pretty) {
  return Write(pretty, [&](auto& w) { WriteObject(w, root); });
}

std::string DumpStageJson(bool pretty) {
  return Write(pretty, [&](auto& w) { WriteStage(w); });
}

}  // namespace uitk
