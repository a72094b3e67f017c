#pragma once
// Puts the desktop in place: the Qt dialogs and report preview as the framework's ports,
// and the forms the framework shows modules on (record form, list and editable grid for
// table modules; the process form, or the form class a process module names).
namespace kiv::ui {
void InstalarDesktop();
// Only the form builders (tests that keep the scripted dialogs).
void RegistrarFormularios();
}  // namespace kiv::ui
