// The agenda module the main menu's first shortcut opens. The shared database has no
// appointment table yet, so the user's agenda holds no appointments and no reminder
// falls due; the module exists so that the shortcut and the rights find it.
#include "TnDM.h"

class TnPaxDMAgendaUsuario : public TnDM {
    KIV_CLASSE(TnPaxDMAgendaUsuario)
public:
    TnPaxDMAgendaUsuario() { Caption = QStringLiteral("Agenda de Compromissos"); }
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnPaxDMAgendaUsuario>(l, e, h, {.categoria = "02 Movimentos\\50 Agenda", .caption = "Agenda de Compromissos",
                                                   .index = 1, .modulos = {50, 51, 52, 53}});
    }
};
KIV_REGISTRAR_MODULO(TnPaxDMAgendaUsuario)
