#pragma once
// Parameter sets of process modules: items keep their value as text (as the modules read
// it) with typed reads and writes; aliases begin with "p" and are found without regard
// to case.

#include "Campos.h"

#include <QDate>
#include <QString>
#include <any>
#include <memory>
#include <vector>

enum TnCtrlType { ntcEdit = 0, ntcComboBox = 1, ntcCheckListBox = 2, ntcMemo = 3, ntcData = 4, ntcLink = 5, ntcPasta = 6, ntcArquivo = 7 };

class TnpqPowerParam;

// How a module declares one parameter (designated initialisers).
struct TnItemDecl {
    QString alias;
    QString caption;
    int posicao = 0;
    QString grupo;  // a separator with this caption precedes the item
    QString dicionario;
    TnTipoCampo tipo = TnTipoCampo::Texto;
    bool obrigatorio = false;
    bool visivel = true;
    bool habilitado = true;
    QString hint;
    QString padrao;
    int tamanho = 0;
    QString filtroCaracteres;  // allowed characters as a class ("A-Za-z "), empty: any
    TnCtrlType ctrl = ntcEdit;
    QString nomesValores;    // combo and check list: "1=Carteira;2=Boleto Bancário"
    QString consulta;        // lookup list module
    QString consultaCampos;  // the column answered by the lookup
    bool multiSelecao = false;
    bool naoGravarValorIni = false;
    // An external variable of the data model the item follows (usually a hidden item): its
    // value is taken again before every run, so a choice made while the screen is open
    // counts. While the variable is empty the item keeps its own value; when both are empty
    // and the item is required, the run stops with `faltaVariavel`.
    QString variavel;
    QString faltaVariavel;
};

class TnPowerParamItem {
public:
    explicit TnPowerParamItem(TnpqPowerParam* dono, const TnItemDecl& d);

    QString Alias, Caption, Grupo, Dicionario, Hint, Padrao, CtrlNameValues, Consult, ConsultFields, FiltroCaracteres, Variavel,
        FaltaVariavel;
    int Posicao = 0;
    int MaxLength = 0;
    TnTipoCampo Tipo = TnTipoCampo::Texto;
    TnCtrlType CtrlType = ntcEdit;
    bool Required = false, Visible = true, Enabled = true, ConsultMultSelect = false, NaoGravarValorIni = false;
    TnFieldDef Definicao;
    TnpqPowerParam* Owner() const { return dono_; }

    QString Value() const { return valor_; }
    QString GetAsString() const { return valor_; }
    int GetAsInteger() const;         // 0 when the text is not a number
    QDate GetAsDate() const;          // null date when not a date; "mm/aaaa" is the month's first day
    kiv::Money GetAsMoney() const;    // 0 when not a number
    QStringList GetMarcados() const;  // check list: the ticked values
    bool Vazio() const { return valor_.trimmed().isEmpty(); }

    // Writes by code (raise the change event when the value differs).
    void SetAsString(const QString& v);
    void SetAsInteger(int v) { SetAsString(QString::number(v)); }
    void SetAsDate(const QDate& d) { SetAsString(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()); }
    void SetAsMoney(kiv::Money m) { SetAsString(m.toString(2)); }
    // The choices of a multi-select lookup: the text becomes the code list "1;3;5".
    void DefinirEscolhas(const QStringList& codigos) { SetAsString(codigos.join(u';')); }
    // Applies a dictionary entry to the item (caption, size, name=value list, lookup, hint,
    // link keys) except the properties listed in Definicao.DicListaProperty.
    void AplicarDicionario(const TnEntradaDicionario& e);
    // What the user typed: the character filter and the maximum length apply.
    void Digitar(const QString& texto);

    // An object handed in by the opener.
    template <class T>
    void SetObjeto(T* p) {
        objeto_ = p;
    }
    template <class T>
    T* Objeto() const {
        return objeto_.has_value() ? std::any_cast<T*>(objeto_) : nullptr;
    }

private:
    TnpqPowerParam* dono_;
    QString valor_;
    std::any objeto_;
};

class TnpqPowerParam {
public:
    QString Caption;
    // Adds an item; an alias that does not begin with "p" is refused.
    TnPowerParamItem& Adicionar(const TnItemDecl& d);
    // The item of an alias (the first when declared twice); raises "Parâmetro <alias> não encontrado.".
    TnPowerParamItem& Param(const QString& alias) const;
    TnPowerParamItem* FindParam(const QString& alias) const;
    // Items in position order.
    std::vector<TnPowerParamItem*> Itens() const;

    TnEvento<TnpqPowerParam&, TnPowerParamItem&> OnParamChange, OnParamEnter, OnParamExit;
    // The item and its field definition before its control is built.
    TnEvento<TnpqPowerParam&, TnPowerParamItem&, TnFieldDef&> OnConfigurarFieldDef;

private:
    std::vector<std::unique_ptr<TnPowerParamItem>> itens_;
};
