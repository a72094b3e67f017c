// A module library of the tests: one module class, a selection module entry and an
// extra-rights hook at module 52, all installed when the library loads.
#include "Acoes.h"
#include "TnDM.h"

class TnKivDMTestePacote : public TnDM {
    KIV_CLASSE(TnKivDMTestePacote)
public:
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnKivDMTestePacote>(l, e, h, {.categoria = "10 Configurações", .caption = "Teste do pacote", .modulos = {52}});
    }
};
KIV_REGISTRAR_MODULO(TnKivDMTestePacote)

namespace {
struct Instalacao {
    Instalacao() {
        Ndmselecao_u::FnDMSelecaoClass().Definir(52, QStringLiteral("TnKivDMTestePacote"));
        Ndmdireitousuario_u::FOnGerarPrincActionMods().Definir(52, [](TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
            l.Adicionar("nKivDireitoTaxaADM", {}, e, h,
                        {.caption = "Taxa de administração",
                         .modulos = {52},
                         .criarMenu = false,
                         .controlaDireito = true,
                         .nome = "nKivDireitoTaxaADM"});
        });
    }
} instalacao;
}  // namespace
