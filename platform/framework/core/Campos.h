#pragma once
// Typed fields of a dataset and their data-dictionary definition.
//
// A field reads and writes the current row of its dataset. Assigning a value runs the
// field's OnValidate (an exception refuses the value and the old one stays), then its
// OnChange when the value differs. Exact decimals are kiv::Decimal at the field's scale;
// there is no floating-point field.

#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TnClientDataSet;
class TnField;

// An event slot: one handler (as a component's event property), which may be set aside
// for a while with Suspender().
template <class... A>
class TnEvento {
public:
    using Funcao = std::function<void(A...)>;
    void Ligar(Funcao f) { f_ = std::move(f); }
    template <class O, class M>
    void Ligar(O* obj, M metodo) {
        f_ = [obj, metodo](A... a) { (obj->*metodo)(a...); };
    }
    void Desligar() { f_ = nullptr; }
    bool Atribuido() const { return bool(f_) && !suspenso_; }
    void operator()(A... a) const {
        if (f_ && !suspenso_) f_(a...);
    }
    // Sets the handler aside until the guard ends.
    class Guarda {
    public:
        explicit Guarda(TnEvento& e) : e_(e), antes_(e.suspenso_) { e_.suspenso_ = true; }
        ~Guarda() { e_.suspenso_ = antes_; }

    private:
        TnEvento& e_;
        bool antes_;
    };
    [[nodiscard]] Guarda Suspender() { return Guarda(*this); }

private:
    Funcao f_;
    bool suspenso_ = false;
};

enum class TnTipoCampo { Inteiro, SmallInt, Texto, Decimal, Data, DataHora, Booleano, Blob };
enum class TnFieldKind { fkData, fkCalculated, fkLookup };

// A data-dictionary entry, as the dictionary library answers it.
struct TnEntradaDicionario {
    QString nome;
    TnTipoCampo tipo = TnTipoCampo::Texto;
    int tamanho = 0;
    int precisao = 0;
    int escala = 0;
    QString rotulo;
    QString formato;
    QString nomesValores;  // "1=Carteira\n2=Boleto Bancário" or "1=Carteira;2=Boleto Bancário"
    QString consulta;      // lookup list module
    QString linkKeyFields;
    QString hint;
    QString linkLookupKeyFields;      // the list's columns when they differ from linkKeyFields
    std::optional<bool> obrigatorio;  // the entry makes the field required (or optional)
};

// The dictionary port; the dictionary library installs its implementation.
class IDicionario {
public:
    virtual ~IDicionario() = default;
    virtual const TnEntradaDicionario* Entrada(const QString& nome) const = 0;
};
IDicionario* Dicionario();
void DefinirDicionario(std::shared_ptr<IDicionario> d);

// The history control of a text field: macro lines the user inserts from ("Nº Recibo
// [NRRECIBO]": inserting puts the bracketed tag "[NRRECIBO]" at the cursor) and the
// history text shown read-only above the complement. The history source answers that
// text from the row (the module's handler: it gets the field and the text shown now and
// answers the new one, usually from another field such as the history code); the form
// asks it again after every change of the row.
struct TnControleHistorico {
    QStringList Macros;
    QString Historico;
    std::function<QString(TnField&, const QString& atual)> OnGetHistorico;
    bool Ativo() const { return !Macros.isEmpty() || bool(OnGetHistorico); }
};

// The field's definition (Definicao).
struct TnFieldDef {
    QString Dicionario;
    QString LinkKeyFields;
    QString LinkLookupKeyFields;
    int MaxLength = 0;
    int DadoEscala = 0;
    int DadoPrecisao = 0;
    QString NomesValores;
    bool AutoIncrementar = false;
    QString Consulta;  // lookup list module class
    QString Hint;
    QString Grupo;                 // the form group this field opens
    QStringList DicListaProperty;  // properties set by the module; the dictionary leaves them
    TnEvento<TnField&> OnChange;   // the control changed (after the value was stored)
    TnEvento<TnField&> OnExit;     // the focus left the control

    // Edit button: the control (and the grid column built from the field) carries a "..."
    // button (key F4). Record forms and editable grids of table modules call OnBotaoEdicao;
    // work grids of process modules call the module's nDBGridEditButtonClick.
    bool BotaoEdicao = false;
    TnEvento<TnField&> OnBotaoEdicao;
    // Context menu: item captions and one handler told which item (0-based) was chosen.
    QStringList MenuContexto;
    std::function<void(TnField&, int item)> OnMenuContexto;
    // History control (a text field with macros and a history source).
    TnControleHistorico Historico;
    // File-name control (dictionary entry NOMEARQUIVOBLOB): the blob field that takes the
    // chosen file's content; empty: the dataset's only blob field.
    QString CampoBlob;
};

// The largest file the file-name control loads into a blob (16 MiB).
inline constexpr qint64 TamanhoMaximoArquivoBlob = 16 * 1024 * 1024;

class TnField {
public:
    TnField(TnClientDataSet* ds, int indice, QString nome, TnTipoCampo tipo, int tamanho = 0, int escala = 0, int precisao = 18);
    virtual ~TnField() = default;

    QString FieldName() const { return nome_; }
    TnTipoCampo Tipo() const { return tipo_; }
    TnClientDataSet* DataSet() const { return ds_; }
    int Index() const { return indice_; }
    int Size() const { return tamanho_; }
    int Escala() const { return escala_; }
    int Precisao() const { return precisao_; }

    QString DisplayLabel;
    QString DisplayFormat;
    QString DefaultExpression;  // "'0'", "2"
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    bool Enabled = true;  // the control's state (EdEnabledField)
    bool CharCaseUpper = false;
    TnFieldKind FieldKind = TnFieldKind::fkData;
    bool ColunaTabela = true;  // written to the table on post (false: joined or lookup column)
    bool EhChave = false;
    QString Relacao;  // the table the column comes from (query result)
    TnFieldDef Definicao;

    QVariant Value() const;
    void SetValue(const QVariant& v);
    QVariant OldValue() const;  // the stored value before this edit (null while inserting)
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }

    int AsInteger() const;  // 0 for null or text that is not a number
    qlonglong AsLargeInt() const;
    QString AsString() const;  // "" for null; decimals with a point at the field's scale
    kiv::Money AsMoney() const;
    kiv::Decimal6 AsDecimal6() const;
    kiv::Decimal AsDecimal() const;
    QDate AsDate() const;  // invalid for null
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    void SetAsInteger(qlonglong v) { SetValue(v); }
    void SetAsString(const QString& v);
    template <int E>
    void SetAsFixo(kiv::Fixo<E> v) {
        SetValue(QVariant::fromValue(v.toDecimal()));
    }
    void SetAsMoney(kiv::Money v) { SetAsFixo(v); }
    void SetAsDecimal6(kiv::Decimal6 v) { SetAsFixo(v); }
    void SetAsDate(const QDate& d) { SetValue(d); }
    void SetAsDateTime(const QDateTime& d) { SetValue(d); }
    void SetAsBoolean(bool b) { SetValue(b); }

    // The text a control shows: the caption of the value in the name=value list ("1=E-Doc"
    // shows "E-Doc"); decimals the Brazilian way ("1.234,56").
    QString DisplayText() const;
    // Parses a name=value list text (lines or ";").
    static std::vector<std::pair<QString, QString>> ListaNomesValores(const QString& texto);

    // Applies a dictionary entry (label, format, name=value list, link keys, lookup keys,
    // lookup, hint, size, precision, scale, required) except the properties the module set
    // itself (Definicao.DicListaProperty: "DisplayLabel", "DisplayFormat", "NomesValores",
    // "LinkKeyFields", "LinkLookupKeyFields", "Consulta", "Hint", "MaxLength", "DadoPrecisao",
    // "DadoEscala", "Required").
    void AplicarDicionario(const TnEntradaDicionario& e);

    // The value as this field stores it (conversions, cut to size, rounding to scale).
    QVariant Normalizar(const QVariant& v) const;

    TnEvento<TnField&> OnChange;
    TnEvento<TnField&> OnValidate;

    // ---- special controls (user entries answer false when refused, after showing why)

    // The click on the field's edit button: false when the field has no button or no
    // handler, or the handler refused.
    bool ClicarBotaoEdicao();
    // A context-menu item chosen (0-based): false when out of range or refused.
    bool EscolherMenuContexto(int item);
    // Appends a text to the value (the row goes into edit); raises when the field is
    // read-only or the result would pass the field's size. Context-menu handlers use it.
    void AcrescentarTexto(const QString& texto);
    // The tag of a macro line: its last bracketed part ("Nº Recibo [NRRECIBO]" gives
    // "[NRRECIBO]"); a line without brackets is its own tag, trimmed.
    static QString TagMacro(const QString& linha);
    // The text with macro `indice` inserted at `cursor` of `texto` (a cursor outside the
    // text appends); `novoCursor` gets the position after the tag. Raises when there is
    // no such macro or the result would pass the field's size. Changes nothing.
    QString TextoComMacro(const QString& texto, int cursor, int indice, int* novoCursor = nullptr) const;
    // Asks the history source again (the text stays when there is none); answers the text.
    QString AtualizarHistorico();
    // Whether the field is a file-name control (dictionary entry NOMEARQUIVOBLOB).
    bool ControleArquivo() const;
    // The blob field that takes the file's content; raises in Portuguese when the dataset
    // has none (or several and the definition names none).
    TnField& CampoDoArquivo() const;
    // Loads a file: the field takes the file's name (without its folder), the blob field
    // its bytes. The file is read first; a missing, unreadable, empty or too large file
    // (TamanhoMaximoArquivoBlob), or a name longer than the field, raises and leaves the
    // row unchanged. `digitar` stores the name (the module's typing, so its rules run);
    // without it the value is set directly.
    void CarregarArquivo(const QString& caminho, const std::function<void(TnField&, const QString&)>& digitar = {});
    // The file chooser (dialogs port) and then CarregarArquivo; false when cancelled or refused.
    bool EscolherArquivo(const std::function<void(TnField&, const QString&)>& digitar = {});

private:
    TnClientDataSet* ds_;
    int indice_;
    QString nome_;
    TnTipoCampo tipo_;
    int tamanho_;
    int escala_;
    int precisao_;
};

// The field classes the modules name.
class TnIntegerField : public TnField {
public:
    using TnField::TnField;
};
class TnSmallIntField : public TnField {
public:
    using TnField::TnField;
};
class TnStringField : public TnField {
public:
    using TnField::TnField;
};
class TnFMTBCDField : public TnField {
public:
    using TnField::TnField;
};
class TnDateField : public TnField {
public:
    using TnField::TnField;
};
class TnSQLTimeStampField : public TnField {
public:
    using TnField::TnField;
};
class TnBooleanField : public TnField {
public:
    using TnField::TnField;
};
class TnBlobField : public TnField {
public:
    using TnField::TnField;
};

namespace Tzqsfuncoes_u {
// The display text of a history description: every dictionary tag in brackets
// ("Nº Recibo [NRRECIBO]") becomes the entry's label ("Nº Recibo Número do recibo");
// a tag the dictionary does not know stays as written.
QString SubstituirDic(const QString& texto);
}  // namespace Tzqsfuncoes_u

// Equality of two stored values (decimals by value, whatever their scale).
bool ValoresIguais(const QVariant& a, const QVariant& b);
// Ordering for indexes: null first, numbers by value, texts as texts, dates by date.
int CompararValores(const QVariant& a, const QVariant& b);
