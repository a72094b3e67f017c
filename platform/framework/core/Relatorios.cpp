#include "Relatorios.h"

#include "Configuracao.h"
#include "Erro.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

void TnVariaveis::Definir(const QString& nome, const QString& valor) {
    auto it = std::find_if(v_.begin(), v_.end(), [&](const auto& p) { return p.first.compare(nome, Qt::CaseInsensitive) == 0; });
    if (valor.isEmpty()) {
        if (it != v_.end()) v_.erase(it);
        return;
    }
    if (it != v_.end()) it->second = valor;
    else v_.emplace_back(nome, valor);
}

QString TnVariaveis::Valor(const QString& nome) const {
    for (const auto& p : v_)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) return p.second;
    return {};
}

bool TnVariaveis::Contem(const QString& nome) const {
    return std::any_of(v_.begin(), v_.end(), [&](const auto& p) { return p.first.compare(nome, Qt::CaseInsensitive) == 0; });
}

TnDMDBXDataModel& nDMDBXDataModel() {
    static TnDMDBXDataModel m;
    return m;
}

namespace Nutildb {
TnVariaveis& FExternalVar() {
    static TnVariaveis v;
    return v;
}
}  // namespace Nutildb

QString TnRelatoriosGravados::Chamada::Variavel(const QString& nome) const {
    for (const auto& p : variaveis)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) return p.second;
    return {};
}

void TnRelatoriosGravados::Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) {
    if (exigirModelo && LocalizarRelatorio(modelo).isEmpty())
        throw kiv::Erro(QStringLiteral("Relatório %1 não encontrado nas pastas de relatórios.").arg(modelo));
    chamadas.push_back({modelo, variaveis, opcoes});
}

namespace {
std::shared_ptr<INRelatorios>& instalado() {
    static std::shared_ptr<INRelatorios> r = std::make_shared<TnRelatoriosGravados>();
    return r;
}
}  // namespace

INRelatorios& Relatorios() { return *instalado(); }
void DefinirRelatorios(std::shared_ptr<INRelatorios> r) { instalado() = r ? std::move(r) : std::make_shared<TnRelatoriosGravados>(); }

QStringList PastasRelatorio() {
    const auto& cfg = Nutilconfig::nConfig();
    const QDir prog(cfg.PastaPrograma());
    return {cfg.LerOuGravar("PowerCaminhos", "Relatorio", prog.filePath("Relatorio")),
            cfg.LerOuGravar("PowerCaminhos", "UsuRelatorio", prog.filePath("Usuario/Relatorio"))};
}

QStringList ProcurarArquivos(const QString& pasta, const QString& mascara) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mascara, QRegularExpression::UnanchoredWildcardConversion)
                                    .prepend(u'^').append(u'$'),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList achados;
    for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
        if (re.match(f).hasMatch()) achados << f;
    std::sort(achados.begin(), achados.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return achados;
}

QString LocalizarRelatorio(const QString& modelo) {
    for (const QString& pasta : PastasRelatorio())
        for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
            if (QFileInfo(f).completeBaseName().compare(modelo, Qt::CaseInsensitive) == 0) return QDir(pasta).filePath(f);
    return {};
}

namespace Npqutil {
void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) {
    TnVariaveis juntas;
    auto acrescentar = [&](const TnListaVariaveis& l) {
        for (const auto& [n, v] : l)
            if (!juntas.Contem(n)) juntas.Definir(n, v);
    };
    acrescentar(variaveis);
    acrescentar(nDMDBXDataModel().variaveis.Itens());
    acrescentar(Nutildb::FExternalVar().Itens());
    Relatorios().Iniciar(modelo, juntas.Itens(), opcoes);
}
}  // namespace Npqutil
