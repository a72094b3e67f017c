// The extra user rights of this module (52): two actions that open nothing and exist
// only to be granted or refused in the rights administration.
#include "Acoes.h"
#include "nPaxSFuncoesAgenda.h"

void nKivDoGerarPrincAction(TnListaAcoes& lista, const TnExecutar&, const TnConjuntoModulos& host) {
    // The framework calls this hook for module 52 only, so no module-set test applies:
    // the actions take the host's own set.
    const QString interessado = QStringLiteral("DireitoInteressado");
    lista.Adicionar(QString(), {}, TnExecutar{}, host,
                    {.categoria = "01 Cadastros\\Pessoas\\20 -Interessados\\",
                     .caption = "Usuário Pode Acessar Todos os Interessados",
                     .index = 5,
                     .modulos = host,
                     .controlaDireito = true,
                     .nome = interessado,
                     .tag = 3});
    const QString agenda = nPaxSFuncoesAgenda_U::actDireitoAgendaCompromisso();
    lista.Adicionar(QString(), {}, TnExecutar{}, host,
                    {.categoria = "02 Movimentos\\50 Permissão Agenda Compromissos",
                     .caption = "Pode Agendar Compromissos para Outros Usuários",
                     .modulos = host,
                     .criarMenu = false,
                     .controlaDireito = true,
                     .nome = agenda});
}

namespace {
struct Instalacao {
    Instalacao() { Ndmdireitousuario_u::FOnGerarPrincActionMods().Definir(nModKiv, nKivDoGerarPrincAction); }
} instalacao;
}  // namespace
