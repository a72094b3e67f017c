/*
 * Gathers a report's variables, finds its template file and expands template text. ShowReport
 * merges the call's variables with two shared sets and hands the result to the installed report
 * port; the default port just records the request. PreencherRelatorio works apart from that path,
 * walking the text once and calling itself for each row of a section. Names are compared without
 * regard to case throughout.
 */
#include "Relatorios.h"

#include "Configuracao.h"
#include "Erro.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

// An empty value removes the variable, so no empty entry is ever stored through here and Contem
// then answers false. Replacing a value keeps the spelling of the name first given.
void TnVariaveis::Definir(const QString& nome, const QString& valor) {
    auto it = std::find_if(v_.begin(), v_.end(), [&](const auto& p) { return p.first.compare(nome, Qt::CaseInsensitive) == 0; });
    if (valor.isEmpty()) {
        if (it != v_.end()) v_.erase(it);
        return;
    }
    if (it != v_.end())
        it->second = valor;
    else
        v_.emplace_back(nome, valor);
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

// Answers 0 for no usable selection: text that is empty, not a number, zero or negative. " 12 "
// gives 12.
int EmpresaDaSelecao() {
    bool ok = false;
    const int e = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).trimmed().toInt(&ok);
    return ok && e > 0 ? e : 0;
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
    Iniciar(modelo, variaveis, {}, opcoes);
}

void TnRelatoriosGravados::Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos,
                                   const TnOpcoesRelatorio& opcoes) {
    // Checked before recording, so a refused request leaves no entry in chamadas.
    if (exigirModelo && LocalizarRelatorio(modelo).isEmpty())
        throw kiv::Erro(QStringLiteral("Relatório %1 não encontrado nas pastas de relatórios.").arg(modelo));
    chamadas.push_back({modelo, variaveis, opcoes, blocos});
}

// Creates an empty list when the name is new, whereas Linhas answers null and adds nothing.
TnLinhaRelatorio::Lista& TnLinhaRelatorio::Bloco(const QString& nome) {
    for (auto& [n, linhas] : blocos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return linhas;
    blocos.emplace_back(nome, Lista{});
    return blocos.back().second;
}

const TnLinhaRelatorio::Lista* TnLinhaRelatorio::Linhas(const QString& nome) const {
    for (const auto& [n, linhas] : blocos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return &linhas;
    return nullptr;
}

namespace {

// A pointer rather than a text, so that a value present but empty differs from a missing one: an
// empty value in a row hides the same name further out.
const QString* ValorDe(const TnListaVariaveis& l, QStringView nome) {
    for (const auto& [n, v] : l)
        if (QStringView(n).compare(nome, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

const std::vector<TnLinhaRelatorio>* BlocoDe(const TnBlocosRelatorio& b, QStringView nome) {
    for (const auto& [n, linhas] : b)
        if (QStringView(n).compare(nome, Qt::CaseInsensitive) == 0) return &linhas;
    return nullptr;
}

// The scopes a placeholder is looked up in, innermost first.
struct Escopo {
    // Borrowed, not owned: the lists must outlive the expansion.
    const TnListaVariaveis* valores;
    const TnBlocosRelatorio* blocos;
};

// Decides what counts as a placeholder: "TOTAL_2" and "_x" do, "2A" and "a.b" don't.
bool NomeValido(QStringView n) {
    if (n.isEmpty() || !(n[0].isLetter() || n[0] == u'_')) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

// Appends the expansion of t to saida. Inserted values are never scanned again, so a value that
// itself contains "${X}" comes out as plain text.
void Preencher(QStringView t, std::vector<Escopo>& escopos, QString& saida) {
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype a = t.indexOf(u"${", i);
        if (a < 0) {
            saida += t.mid(i);
            return;
        }
        saida += t.mid(i, a - i);
        const qsizetype f = t.indexOf(u'}', a + 2);
        // With no closing brace in the rest of the text there can be no further placeholder, so
        // the remainder is copied as it stands.
        if (f < 0) {
            saida += t.mid(a);
            return;
        }
        QStringView dentro = t.mid(a + 2, f - a - 2).trimmed();
        if (dentro.startsWith(u'#') && NomeValido(dentro.mid(1).trimmed())) {
            const QString nome = dentro.mid(1).trimmed().toString();
            // The matching end, counting nested sections of the same name.
            const QString abre = QStringLiteral("${#") + nome + u'}', fecha = QStringLiteral("${/") + nome + u'}';
            // In "${#A}x${#A}y${/A}z${/A}" nivel goes 1, 2, 1, 0. The search starts at 5, fim ends
            // at 18 and p at 23, so the body is the 13 characters from 5 to 17, inner section
            // included.
            qsizetype p = f + 1, nivel = 1, fim = -1;
            while (nivel > 0) {
                const qsizetype pa = t.indexOf(abre, p, Qt::CaseInsensitive), pf = t.indexOf(fecha, p, Qt::CaseInsensitive);
                // Raised even if no list has this name, because the end is sought before the rows.
                if (pf < 0) throw kiv::Erro(QStringLiteral("Seção ${#%1} sem fim no relatório.").arg(nome));
                if (pa >= 0 && pa < pf) {
                    ++nivel;
                    p = pa + abre.size();
                } else {
                    --nivel;
                    fim = pf;
                    p = pf + fecha.size();
                }
            }
            const QStringView corpo = t.mid(f + 1, fim - f - 1);
            const std::vector<TnLinhaRelatorio>* linhas = nullptr;
            // The innermost scope that has the list wins, even if that list is empty; outer lists
            // of the same name are then not used.
            for (auto e = escopos.rbegin(); e != escopos.rend() && !linhas; ++e) linhas = BlocoDe(*e->blocos, nome);
            if (linhas)
                for (const auto& l : *linhas) {
                    // The row becomes the innermost scope while its body is expanded, so its
                    // values hide outer ones and its own lists feed nested sections. It must be
                    // popped before the next row, or that row would see values of this one.
                    escopos.push_back({&l.valores, &l.blocos});
                    Preencher(corpo, escopos, saida);
                    escopos.pop_back();
                }
            // Continues after the end mark, which also drops the body when there were no rows.
            i = p;
            continue;
        }
        if (NomeValido(dentro)) {
            const QString* v = nullptr;
            for (auto e = escopos.rbegin(); e != escopos.rend() && !v; ++e) v = ValorDe(*e->valores, dentro);
            // Escaping must come first, or the line breaks added here would be escaped too: "a<b",
            // newline, "c" becomes "a&lt;b<br>c".
            if (v) saida += v->toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            i = f + 1;
            continue;
        }
        // Whatever isn't a placeholder, such as "${a.b}" or a stray "${/A}", stays in the text
        // unchanged.
        saida += t.mid(a, f + 1 - a);
        i = f + 1;
    }
}

}  // namespace

QString PreencherRelatorio(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos) {
    // The report's own variables and lists form the outermost scope, searched last.
    std::vector<Escopo> escopos{{&variaveis, &blocos}};
    QString saida;
    saida.reserve(modelo.size());
    Preencher(modelo, escopos, saida);
    return saida;
}

namespace {
std::shared_ptr<INRelatorios>& instalado() {
    static std::shared_ptr<INRelatorios> r = std::make_shared<TnRelatoriosGravados>();
    return r;
}
}  // namespace

INRelatorios& Relatorios() { return *instalado(); }
void DefinirRelatorios(std::shared_ptr<INRelatorios> r) { instalado() = r ? std::move(r) : std::make_shared<TnRelatoriosGravados>(); }

// The order matters: LocalizarRelatorio searches the folders in this sequence and takes the first
// match.
QStringList PastasRelatorio() {
    const auto& cfg = Nutilconfig::nConfig();
    const QDir prog(cfg.PastaPrograma());
    return {cfg.LerOuGravar("PowerCaminhos", "Relatorio", prog.filePath("Relatorio")),
            cfg.LerOuGravar("PowerCaminhos", "UsuRelatorio", prog.filePath("Usuario/Relatorio"))};
}

QStringList ProcurarArquivos(const QString& pasta, const QString& mascara) {
    // Anchored at both ends so the mask must cover the whole name: "Rel*" takes "REL1.html" but
    // not "MeuRel1.html".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mascara, QRegularExpression::UnanchoredWildcardConversion)
                                    .prepend(u'^')
                                    .append(u'$'),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList achados;
    for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
        if (re.match(f).hasMatch()) achados << f;
    std::sort(achados.begin(), achados.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return achados;
}

// Answers the text between the first and second blank: "12 FOLHA mensal.html" gives "FOLHA". With
// fewer than two blanks the answer is empty, which never matches in LocalizarRelatorio, since it
// turns blank names away first.
QString NomeRelatorioDoArquivo(const QString& arquivo) {
    const QString nome = QFileInfo(arquivo).fileName();
    const qsizetype i = nome.indexOf(u' ');
    if (i < 0) return {};
    const qsizetype j = nome.indexOf(u' ', i + 1);
    if (j < 0) return {};
    return nome.mid(i + 1, j - i - 1).trimmed();
}

QString LocalizarRelatorio(const QString& modelo) {
    if (modelo.trimmed().isEmpty()) return {};
    const QStringList pastas = PastasRelatorio();
    for (const QString& pasta : pastas)
        for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
            if (QFileInfo(f).completeBaseName().compare(modelo, Qt::CaseInsensitive) == 0) return QDir(pasta).filePath(f);
    // Runs only after the full base name has failed in both folders, so an exact name in the
    // second folder beats a name taken from inside a file name in the first.
    for (const QString& pasta : pastas)
        for (const QString& f : QDir(pasta).entryList(QDir::Files, QDir::Name))
            if (NomeRelatorioDoArquivo(f).compare(modelo, Qt::CaseInsensitive) == 0) return QDir(pasta).filePath(f);
    return {};
}

namespace Npqutil {
void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) {
    ShowReport(modelo, variaveis, opcoes, {});
}

void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes,
                const TnBlocosRelatorio& blocos) {
    TnVariaveis juntas;
    auto acrescentar = [&](const TnListaVariaveis& l) {
        for (const auto& [n, v] : l)
            if (!juntas.Contem(n)) juntas.Definir(n, v);
    };
    acrescentar(variaveis);
    acrescentar(nDMDBXDataModel().variaveis.Itens());
    acrescentar(Nutildb::FExternalVar().Itens());
    Relatorios().Iniciar(modelo, juntas.Itens(), blocos, opcoes);
}
}  // namespace Npqutil
