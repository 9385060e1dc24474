/*
 * Passes items, values and the selected index straight to the combo box, and swaps its whole set
 * of change handlers for one script callback.
 */
#include "ui/GComboBoxExtension.h"

#include <utility>

namespace client {

void GComboBoxExtension::SetItems(uitk::GComboBox& box, const std::vector<std::string>& items) { box.SetItems(items); }

void GComboBoxExtension::SetValues(uitk::GComboBox& box, const std::vector<std::string>& values) {
  box.SetValues(values);
}

void GComboBoxExtension::SetSelectedIndex(uitk::GComboBox& box, std::int32_t index) { box.SetSelectedIndex(index); }

std::int32_t GComboBoxExtension::GetSelectedIndex(uitk::GComboBox& box) { return box.selectedIndex(); }

void GComboBoxExtension::AddChangeListener(uitk::GComboBox& box, UIDelegate::VoidDelegate callback) {
  // Testing first keeps an empty std::function out of the list, where calling it would throw.
  if (callback)
    box.onChanged.Set(uitk::EventListener::Callback0(std::move(callback)));
  else
    box.onChanged.Clear();
}

}  // namespace client
