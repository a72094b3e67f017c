#include "nPaxSFuncoesAgenda.h"

#include "Configuracao.h"
#include "Dialogos.h"

#include <QSet>

namespace nPaxSFuncoesAgenda_U {

namespace {
TnFonteAvisos& fonte() {
    static TnFonteAvisos f;
    return f;
}
TnAvisosExibidos& aoExibir() {
    static TnAvisosExibidos f;
    return f;
}
QSet<QString>& exibidos() {
    static QSet<QString> s;
    return s;
}
}  // namespace

int PegarTempoAtualizaAgenda() {
    bool ok = false;
    int segundos = Nutilconfig::nConfig().Ler(QStringLiteral("Agenda"), QStringLiteral("TempoAtualizacao"), 60).toInt(&ok);
    if (!ok) segundos = 60;
    return qMax(segundos, 10) * 1000;
}

void DefinirFonteAvisos(TnFonteAvisos f, TnAvisosExibidos a) {
    fonte() = std::move(f);
    aoExibir() = fonte() ? std::move(a) : nullptr;
}

int ExibirAvisosAgenda() { return ExibirAvisosAgenda(QDateTime::currentDateTime()); }

int ExibirAvisosAgenda(const QDateTime& agora) {
    if (!fonte()) return 0;
    std::vector<TnAviso> novos;
    QStringList linhas;
    for (const TnAviso& a : fonte()(agora)) {
        if (exibidos().contains(a.id)) continue;
        novos.push_back(a);
        linhas << a.texto;
    }
    if (linhas.isEmpty()) return 0;
    Dialogos().Mensagem(QStringLiteral("Compromissos da agenda:\n") + linhas.join(u'\n'), TnTipoDialogo::Informacao);
    // Counted as shown only once the message went out.
    for (const TnAviso& a : novos) exibidos().insert(a.id);
    if (aoExibir()) aoExibir()(novos);
    return int(linhas.size());
}

void EsquecerAvisosExibidos() { exibidos().clear(); }

QString actDireitoAgendaCompromisso() { return QStringLiteral("actDireitoAgendaCompromisso"); }

}  // namespace nPaxSFuncoesAgenda_U
