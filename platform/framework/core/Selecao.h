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
#include "TnDM.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

enum TnTipoParamSelecao { ptInput, ptUnknown };

struct TnParamSelecao {
    QString nome;
    TnTipoCampo tipo = TnTipoCampo::Inteiro;
    TnTipoParamSelecao ptipo = ptInput;  // ptUnknown: never asked in the dialog
    QString caption;
    QString valor;                       // as text ("12", "01/03/2024")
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

// The selection dialog as the framework sees it: the fields asked, their texts, a focus.
struct TnDialogoSelecao {
    QStringList campos;
    std::map<QString, QString> textos;  // by field name (upper case)
    QString foco;
    QString Texto(const QString& campo) const;
    void SetTexto(const QString& campo, const QString& texto) { textos[campo.toUpper()] = texto; }
};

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

    // Shows the selection dialog for those fields; true when confirmed.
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
