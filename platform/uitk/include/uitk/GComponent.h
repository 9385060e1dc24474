// Components: UI objects holding children, controllers, transitions and optionally a
// scroll pane.
//
// The children list is the drawing order: later children are drawn above earlier ones.
// Children with a sorting order other than 0 are kept after the others, ordered by it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uitk/Controller.h"
#include "uitk/GObject.h"
#include "uitk/ScrollPane.h"
#include "uitk/Transition.h"

namespace uitk {

class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;
  const char* TypeName() const override { return "GComponent"; }
  ObjectKind kind() const override { return ObjectKind::Component; }

  // --- children
  // Adding a child that has a parent moves it. Returns the child.
  GObjectPtr AddChild(GObjectPtr child);
  GObjectPtr AddChildAt(GObjectPtr child, int index);
  GObjectPtr RemoveChild(GObject* child, bool dispose = false);
  GObjectPtr RemoveChildAt(int index, bool dispose = false);
  void RemoveChildren(bool dispose = false);
  // The first child of that name, or null.
  GObjectPtr GetChild(std::string_view name) const;
  GObjectPtr GetChildAt(int index) const;
  int GetChildIndex(const GObject* child) const;
  void SetChildIndex(GObject* child, int index);
  int numChildren() const { return static_cast<int>(_children.size()); }
  const std::vector<GObjectPtr>& children() const { return _children; }

  // --- controllers and transitions, by name
  Controller* GetController(std::string_view name) const;
  Controller* GetControllerAt(int index) const;
  int numControllers() const { return static_cast<int>(_controllers.size()); }
  Controller& AddController(std::string name, std::vector<std::string> pages);
  Transition* GetTransition(std::string_view name) const;
  Transition* GetTransitionAt(int index) const;
  int numTransitions() const { return static_cast<int>(_transitions.size()); }
  Transition& AddTransition(std::string name);

  // --- scroll and clipping
  OverflowType overflow() const { return _overflow; }
  // Hidden clips the children to the component's area; Scroll also gives it a scroll pane.
  void SetOverflow(OverflowType overflow, ScrollType scrollType = ScrollType::Vertical);
  ScrollPane* scrollPane() const { return _scrollPane.get(); }
  // An opaque component is hit in all its area; a transparent one only where a child is.
  bool opaque() const { return _opaque; }
  void SetOpaque(bool v) { _opaque = v; }
  // The area the children span, from (0, 0): the content size of a scroll pane.
  glm::vec2 ContentSize() const;

  // A child whose shape masks the other children (drawn into the stencil, not shown);
  // reversed shows the children only outside it. Null: no mask.
  GObject* mask() const;
  bool reversedMask() const { return _reversedMask; }
  void SetMask(GObject* child, bool reversed = false);

  // The text of its "title" child, when it has one.
  std::string text() const override;
  void SetText(std::string_view text) override;

  // Dispatched on the component under a drag-and-drop when it ends; the context carries
  // the dragged data.
  EventListener onDrop{this, EventType::Drop};
  EventListener* FindListener(EventType type) override;

  GObject* HitTest(glm::vec2 parentPoint) override;

  // Called once a package has put the children in place: kinds made of parts find them here.
  virtual void ConstructExtension() {}

  // The offset from the component's own space to its children's (scrolled content).
  glm::vec2 ContentOffset() const;

 protected:
  friend class GObject;
  friend class Controller;
  friend class ScrollPane;
  explicit GComponent(std::shared_ptr<engine::GameObject> hostDisplay);

  void HandleSizeChanged() override;
  void HandleAddedToStage() override;
  void HandleRemovedFromStage() override;
  void HandleGrayedChanged() override;
  void DisposeContent() override;
  void ChildSortingChanged(GObject* child);
  void ApplyController(Controller* c);
  void ChildBoundsChanged();
  // Hit test of the children, given a point in the component's own space.
  GObject* HitTestChildren(glm::vec2 local);
  // Whether a point in the parent space of a mask shape lies on what it paints.
  static bool MaskCovers(const GObject& shape, glm::vec2 parentPoint);

 private:
  void InsertAt(GObjectPtr child, std::size_t index);
  std::size_t SortedInsertIndex(int sortingOrder) const;

  std::vector<GObjectPtr> _children;
  std::vector<std::unique_ptr<Controller>> _controllers;
  std::vector<std::unique_ptr<Transition>> _transitions;
  std::unique_ptr<ScrollPane> _scrollPane;
  OverflowType _overflow = OverflowType::Visible;
  bool _opaque = true;
  bool _reversedMask = false;
  std::weak_ptr<GObject> _mask;
  int _sortingChildCount = 0;
  mutable bool _boundsDirty = true;
  mutable glm::vec2 _contentSize{0.0f};
};

using GComponentPtr = std::shared_ptr<GComponent>;

}  // namespace uitk
