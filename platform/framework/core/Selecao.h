#pragma once
// The selection: the company, the reference period and temporaries the modules filter
// by, and the selection module that shows its dialog.
//
// A module's selection requirement ("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL") names
// selection parameters; a table module's rows are restricted by them: "NAME" gives
// column = value, "NAME_MAIORIGUAL" column >= value, "NAME_MENORIGUAL" column <= value,
// "NAME_ISNULL" column = value or column is null; the value "-1" matches no row.

#include "Campos.h"
#include "Nutildb.h"
#include "PortaJanelas.h"
#include "TnDM.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

enum TnTipoParamSelecao { ptInput, ptUnknown };

// The framework's text for a selected period whose last day comes before its first day.
inline const QString nHulSPeriodoSelecaoInvalido = QStringLiteral("A data final do período não pode ser anterior à data inicial.");

struct TnParamSelecao {
    QString nome;
    TnTipoCampo tipo = TnTipoCampo::Inteiro;
    TnTipoParamSelecao ptipo = ptInput;  // ptUnknown: never asked in the dialog
    QString caption;
    QString valor;  // as text ("12", "01/03/2024")
};

class TnSelecao {
public:
    TnParamSelecao& Adicionar(const QString& nome, TnTipoCampo tipo, TnTipoParamSelecao ptipo = ptInput, const QString& caption = {});
    void Remover(const QString& nome);
    TnParamSelecao* Param(const QString& nome);
    const TnParamSelecao* Param(const QString& nome) const;
    bool Contem(const QString& nome) const { return Param(nome) != nullptr; }
    QString Valor(const QString& nome) const;
    // Raises "Parâmetro de seleção <nome> não encontrado." for an unknown name.
    void Definir(const QString& nome, const QString& valor);
    const std::vector<TnParamSelecao>& GetParams() const { return params_; }
    void Limpar();
    // The value as the database takes it (integer, date), null when empty.
    QVariant ValorSQL(const QString& nome) const;

private:
    std::vector<TnParamSelecao> params_;
};

// The selection dialog as the framework sees it: the fields asked, their texts, a focus,
// and how the user ended it (mrOk: confirmed, mrCancel: given up), which the close query
// reads to tell the two apart.
struct TnDialogoSelecao {
    QStringList campos;
    TnModalResult ModalResult = mrNone;
    bool Confirmado() const { return ModalResult == mrOk; }
    std::map<QString, QString> textos;  // by field name (upper case)
    QString foco;
    QString Texto(const QString& campo) const;
    void SetTexto(const QString& campo, const QString& texto) { textos[campo.toUpper()] = texto; }
};

// The application's main form as the selection sees it: after every confirmed selection
// (the selection button, or a module that asked for a missing selection as it opened)
// the main form shows the new selection again (company and competence on its status bar).
class INFormPrincipal {
public:
    virtual ~INFormPrincipal() = default;
    virtual void ConfigurarVisualMenu() = 0;
};

namespace Nutilform {
// The main form (null when there is none). A main form registers itself while it lives.
INFormPrincipal* FormPrincipal();
void DefinirFormPrincipal(INFormPrincipal* form);
// Unregisters it; nothing when another form is the main form now.
void RetirarFormPrincipal(INFormPrincipal* form);
// The main form's ConfigurarVisualMenu, when there is a main form; an error of it is
// shown (what was confirmed stays confirmed).
void ConfigurarVisualMenuPrincipal();
}  // namespace Nutilform

class TnDMSelecao : public TnDM {
    KIV_CLASSE(TnDMSelecao)
public:
    TnDMSelecao();
    ~TnDMSelecao() override;

    TnSelecao nSelecao;

    // The live selection module of the process (null until one exists).
    static TnDMSelecao* Atual();
    // The host module's selection module: the class of FnDMSelecaoClass at the current
    // module number, created by name.
    static TnDMSelecao* CriarDaConfiguracao();
    // Who fills the dialog (the desktop shows it; tests script it): false is Cancel.
    static std::function<bool(TnDialogoSelecao&)>& Preencher();

    // Shows the selection dialog for those fields; true when confirmed. However the user
    // ends the dialog (OK or Cancel, told by the dialog's ModalResult) FormCloseQuery
    // runs and may keep it open; a confirmed close then takes the values
    // (CarregarExternalVal, the selection, Atualizar, DepoisConfirmacao).
    virtual bool ShowSelecionar(const QStringList& campos);
    virtual void FormCloseQuery(TnDialogoSelecao& dlg, bool& podeFechar) {}
    virtual void CarregarExternalVal(TnDialogoSelecao& dlg) {}
    virtual bool Atualizar(TnDialogoSelecao& dlg, const QStringList& campos) { return true; }
    virtual void DepoisConfirmacao(TnDialogoSelecao& dlg) {}
    void LimparSelecao() { nSelecao.Limpar(); }

    // Whether every name of a requirement has a value; otherwise asks for the missing ones.
    bool Verificar(const QString& requisito);
    QStringList Faltando(const QString& requisito) const;

    // The condition a requirement puts on a select (SQL on `alias`), with its parameters.
    // Names whose column the dataset lacks (`temColuna` false) are left out.
    QString Condicao(const QString& requisito, const QString& alias, const std::function<bool(const QString&)>& temColuna,
                     kiv::db::Parametros& params) const;
    // The column a selection name filters ("DTREFERENCIA_MAIORIGUAL" -> "DTREFERENCIA").
    static QString ColunaDe(const QString& nome);
};
