#pragma once
// What the main menu of nKiv decides, apart from drawing it: the status-bar texts, the
// libraries it opens on every activation, the toolbar shortcuts, the width of the
// company panel and the check that the last selected company still exists. The menu
// form calls these; tests call them without a window.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace nKivSMenu {

// ---------------------------------------------------------------- status bar
struct TnTextosStatus {
    QString empresa;      // panel 2
    QString competencia;  // panel 3, with its "Competência: " prefix
};

inline const QString EmpresaNaoSelecionada = QStringLiteral("Empresa não selecionada");
inline const QString CompetenciaNaoDefinida = QStringLiteral("Não Definido");
inline const QString PrefixoCompetencia = QStringLiteral("Competência: ");

// The texts for a company code and a reference date, both as the report variables hold
// them. The company must exist in ESCRITORIO and have its person (same code) in
// PESSOAFINANCEIRO; the code is shown with at least four digits ("0007 - Alfa",
// "12345 - Alfa"). The reference is a date in the short format (dd/mm/aaaa, also
// aaaa-mm-dd); a reference that is not a date raises "Data de referência inválida:
// <texto>." and the caller keeps the texts it had.
TnTextosStatus TextosStatus(const QString& codigoEscrit, const QString& referencia);
// Same, reading "pCodigoEscrit" and "pReferencia" of the report data model.
TnTextosStatus TextosStatus();
// The code with the pattern "0000".
QString FormatarCodigoEmpresa(int codigo);

// ---------------------------------------------------------------- libraries
// The libraries the menu opens, in order; "nKivPkDevExpress.dll" last, only when the
// configuration says the program runs without it = false.
QStringList PacotesDoMenu(bool semDevExpress);
inline const QString PacoteDevExpress = QStringLiteral("nKivPkDevExpress.dll");

// Opens the list on each activation. One protected block covers the whole list: the
// first library that fails ends it and its message is shown once; the next activation
// starts again from the first. While the list is being opened (its message box is on
// screen) a further activation does nothing, so the message box cannot start the list
// again and again.
class TnAbridorPacotes {
public:
    using Abrir = std::function<void(const QString& arquivo)>;
    using Mostrar = std::function<void(const QString& texto)>;
    using SemDevExpress = std::function<bool()>;

    struct Resultado {
        QStringList abertos;    // files opened without error in this activation
        QString falhou;         // the file that failed (empty: none)
        bool ignorado = false;  // true when this activation came while the list was running
    };

    Resultado AbrirTodos(const Abrir& abrir, const Mostrar& mostrar, const SemDevExpress& semDevExpress);
    bool EmAndamento() const { return emAndamento_; }

private:
    bool emAndamento_ = false;
};

// ---------------------------------------------------------------- toolbar
struct TnAtalho {
    QString classe;
    QString caption;
    bool flag;           // a new group starts at this button
    QString textoExtra;  // the short caption under the icon (empty: the caption)
};
// The eight shortcuts, in order.
const std::vector<TnAtalho>& AtalhosToolBar();

// ---------------------------------------------------------------- resize
inline const std::vector<int> LargurasPaineis{70, 100, 700, 190};
// Panel 2 takes what the other panels leave of the bar, less 2 (never below 0).
int LarguraPainelEmpresa(int larguraBarra, const std::vector<int>& larguras, int painel = 2);

// ---------------------------------------------------------------- selection dialog
// What the selection dialog refuses before the selection module sees the values: a
// company code that is not a whole number, a date that is not a date (dd/mm/aaaa).
// Empty texts are accepted. Answers the message, empty when the text is accepted.
QString ConferirTextoSelecao(const QString& rotulo, bool data, const QString& texto);

// ---------------------------------------------------------------- last selection
// The live selection as the menu sees it.
struct TnSelecaoViva {
    // The value text of a selection parameter, nothing when the selection has no such
    // parameter.
    std::function<std::optional<QString>(const QString& nome)> valorParametro;
    std::function<void()> limparSelecao;
};
// True when the last selected company still exists (or there is no live selection);
// otherwise clears the selection and answers false: no company code, a code that is not
// an integer, no company list module "TnDuzDCEmpresa", or the company is gone.
bool ValidarUltSelecao(const TnSelecaoViva* selecao);

}  // namespace nKivSMenu
