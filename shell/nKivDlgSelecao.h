#pragma once
// The selection dialog on the desktop: one value box per field asked (the company, the
// first and the last day of the period), OK and Cancel.
#include "Selecao.h"

class QWidget;

namespace nKivDlgSelecao {
// Shows the dialog for the fields of `dlg`, filled with their texts; on OK the texts
// typed go back into `dlg`. The field named by `dlg.foco` gets the focus.
bool Mostrar(TnDialogoSelecao& dlg, const TnSelecao& selecao, QWidget* pai);
}  // namespace nKivDlgSelecao
