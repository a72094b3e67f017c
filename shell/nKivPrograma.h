#pragma once
// The program as a user starts it. `main` calls this and nothing else, and the tests of
// the program call the same function, so whatever the program needs is put in place here:
// the database (created with the schema and the demo office only at the default path, on
// a first start), the desktop (dialogs, forms, report preview, selection), the sign-in,
// and the project runner with the splash and the main menu.
//
// SIGTERM and SIGINT end the program as a normal close does: no question waits for the
// user, the open transaction is rolled back (half a save is never committed), the forms
// and the main window close, the database is closed, and the answer is 0.
class TnFrmMenuCorvane;

// The main-menu form, once the runner created it.
extern TnFrmMenuCorvane* nKivSMenuForm;

namespace nKivPrograma {
// Runs the program on the QApplication already made; answers the exit status.
int Executar();
// Whether a signal of the system asked the running program to end.
bool EncerramentoPedido();
}  // namespace nKivPrograma
