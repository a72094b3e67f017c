#pragma once
// Panels of a process form, built by a module (or by a form class of its library) without
// widget code: a tree of panels aligned top/bottom/left/right/client, labels, data edits
// bound to a dataset field (they show the current row's value), grids over any dataset,
// splitters between two siblings, field controls created from a dataset's visible fields
// and laid out in columns under column and row titles, and the column managers' automatic
// sizing switch. The desktop renders the tree; every user act reaches the model through
// its methods (Mover, Definir, the grid's handlers).
//
// A form class by name: a module library registers a class derived from TnFormPowerParam
// with KIV_REGISTRAR_FORM(T); a process module whose GetFormClass answers that name is
// shown on the framework's process form with the panels that class builds (CriarPaineis)
// and those the module adds in DepoisConfigurar. An unknown name gets the framework's
// form (TnFormPowerParam itself: no panels of its own, the module may still add some).

#include "DataSet.h"
#include "Grade.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnDMPowerParam;
class TnPainel;

enum TnAlinhamento { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TnBevel { bvNone, bvLowered, bvRaised, bvTiled };
enum class TnTipoElemento { Painel, Rotulo, EditDados, Grade, Splitter };

class TnElementoPainel {
public:
    virtual ~TnElementoPainel() = default;
    virtual TnTipoElemento Tipo() const = 0;
    QString Name;
    TnAlinhamento Align = alNone;
    // Place and size: Left/Top place an item that is not aligned; Height is kept by items
    // aligned top or bottom, Width by items aligned left or right (0: the content's size).
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // An item that is not aligned stretches to its panel's right edge.
    bool AncorarDireita = false;
    bool Visible = true;
    TnPainel* Pai() const { return pai_; }

private:
    friend class TnPainel;
    TnPainel* pai_ = nullptr;
};

struct TnRotuloPainel : TnElementoPainel {
    TnTipoElemento Tipo() const override { return TnTipoElemento::Rotulo; }
    QString Caption;
    bool Negrito = false;
};

// A data edit: the value of one field of the dataset's current row. The edits a module
// places itself are read-only displays; the field controls (CriarControlsFraFields) edit
// when the dataset and the field allow it.
class TnEditDados : public TnElementoPainel {
public:
    TnTipoElemento Tipo() const override { return TnTipoElemento::EditDados; }
    TnClientDataSet* DataSet = nullptr;
    QString DataField;
    bool ReadOnly = true;
    QString Caption;  // the field's label (shown by field controls)
    bool ControleDeCampo = false;
    // Where the column layout put it (-1: not placed) and its place in the tab order.
    int Linha = -1, Coluna = -1, TabOrder = -1;

    // The field bound (null while the dataset is not open or has no such field).
    TnField* Campo() const;
    // The text shown: the current row's value ("" on no row).
    QString Texto() const;
    // Whether the user may change the value now.
    bool Editavel() const;
    // What the user typed, stored into the current row (posted at once). Raises
    // "O campo <rótulo> não pode ser alterado." when the edit is read-only.
    void Definir(const QVariant& valor);
};

// A grid over a dataset: the grid model is the panel's own or one the module keeps.
class TnGradePainel : public TnElementoPainel {
public:
    TnTipoElemento Tipo() const override { return TnTipoElemento::Grade; }
    TnGrade& Grade() const { return *grade_; }
    std::shared_ptr<TnGrade> GradeCompartilhada() const { return grade_; }
    // Binds the grid to a dataset and builds its columns from the visible fields.
    void Ligar(TnClientDataSet& ds);
    // The module's handlers (keys with the framework's codes, double click).
    std::function<void(int tecla, int shift)> OnTecla;
    std::function<void()> OnDuploClique;

private:
    friend class TnPainel;
    std::shared_ptr<TnGrade> grade_;
};

// A splitter: it sits between two siblings of its panel and resizes the one before it
// (aligned like the splitter); the one after it takes the rest. Aligned top in the form's
// client area it divides the parameter area from the module's panel.
class TnSplitter : public TnElementoPainel {
public:
    TnTipoElemento Tipo() const override { return TnTipoElemento::Splitter; }
    int Espessura = 5;  // the width of the handle
    int Posicao = -1;   // the size the user gave the side before it (-1: not moved)
    int Movimentos() const { return movimentos_; }
    // The module's move event: after every move the user finished.
    std::function<void(TnSplitter&)> OnMover;
    // What the user does: drags the handle to `posicao`.
    void Mover(int posicao);

private:
    int movimentos_ = 0;
};

class TnControleColuna;

class TnPainel : public TnElementoPainel {
public:
    TnPainel();
    ~TnPainel() override;
    TnTipoElemento Tipo() const override { return TnTipoElemento::Painel; }
    QString Caption;
    TnBevel Bevel = bvNone;

    TnPainel& CriarPainel(const QString& nome, TnAlinhamento align = alNone);
    TnRotuloPainel& CriarRotulo(const QString& nome, const QString& caption, bool negrito = false);
    TnEditDados& CriarEditDados(const QString& nome, TnClientDataSet& ds, const QString& campo);
    // A grid with a model of its own, or over the module's model.
    TnGradePainel& CriarGrade(const QString& nome);
    TnGradePainel& CriarGrade(const QString& nome, TnGrade& doModulo);
    TnSplitter& CriarSplitter(const QString& nome, TnAlinhamento align);

    const std::vector<std::unique_ptr<TnElementoPainel>>& Filhos() const { return filhos_; }
    // Any item of the tree under this panel by name (case-insensitive); null when none.
    TnElementoPainel* Procurar(const QString& nome) const;
    template <class T>
    T* ProcurarComo(const QString& nome) const {
        return dynamic_cast<T*>(Procurar(nome));
    }
    // Raises "Componente <nome> não encontrado no painel <painel>." when missing or of
    // another kind.
    template <class T>
    T& Componente(const QString& nome) const {
        if (T* t = ProcurarComo<T>(nome)) return *t;
        naoEncontrado(nome);
    }
    // The siblings a splitter divides; raises "O divisor <nome> precisa de um componente
    // visível de cada lado." when one side is missing.
    std::pair<TnElementoPainel*, TnElementoPainel*> LadosDoSplitter(const TnSplitter& s) const;
    // The field control of a field among this panel's children (null when none).
    TnEditDados* ControleDoCampo(const QString& campo) const;
    // The column layout of the panel's field controls (null when none).
    TnControleColuna* ControleColuna() const { return coluna_.get(); }
    TnControleColuna& CriarControleColuna(TnClientDataSet& ds);

private:
    template <class T>
    T& adicionar(std::unique_ptr<T> e, const QString& nome);
    TnPainel& raiz();
    [[noreturn]] void naoEncontrado(const QString& nome) const;
    std::vector<std::unique_ptr<TnElementoPainel>> filhos_;
    std::unique_ptr<TnControleColuna> coluna_;
};

// The column layout of the field controls of a panel: columns under titles, rows with
// bold titles, and in each cell (row, column) the control of one field. The distances are
// the module's (between columns, the control's height, between lines), kept as given; the
// tab order runs from TabOrderInicial along the rows (a row's cells left to right, then
// the next row). Controls the layout does not place are hidden.
class TnControleColuna {
public:
    TnControleColuna(TnPainel& painel, TnClientDataSet& ds) : painel_(painel), ds_(ds) {}
    int DistanciaColunas = 0;
    int AlturaControle = 0;
    int DistanciaLinhas = 0;
    int TabOrderInicial = 0;

    struct TnTitulo {
        QString Caption;
        bool Negrito = false;
    };
    int AdicionarColuna(const QString& titulo);
    int AdicionarLinha(const QString& titulo, bool negrito = true);
    // The field shown in a cell; raises "Célula (<linha>, <coluna>) fora do layout de
    // colunas." for a row or column not added.
    void Celula(int linha, int coluna, const QString& campo);
    // Places the controls; raises "O campo <campo> não tem controle no painel <painel>."
    // for a cell whose field has no field control on the panel.
    void Aplicar();

    const std::vector<TnTitulo>& Colunas() const { return colunas_; }
    const std::vector<TnTitulo>& Linhas() const { return linhas_; }
    // The field of a cell ("" when empty).
    QString CampoDaCelula(int linha, int coluna) const;
    TnPainel& Painel() const { return painel_; }
    TnClientDataSet& DataSet() const { return ds_; }
    bool Aplicado() const { return aplicado_; }

private:
    TnPainel& painel_;
    TnClientDataSet& ds_;
    std::vector<TnTitulo> colunas_, linhas_;
    std::vector<std::vector<QString>> celulas_;
    bool aplicado_ = false;
};

namespace Nutilframe {
// One field control per visible field of the dataset, in field order, on the panel: named
// "dbedt" + the field's name, with the field's label, bound to the current row; editable
// when the field is not read-only and the dataset is not (ReadOnly), else a display.
std::vector<TnEditDados*> CriarControlsFraFields(TnPainel& painel, TnClientDataSet& ds);
}  // namespace Nutilframe

// The column manager of a grid: the automatic column sizing switch. On, the columns share
// the grid's width; off, they keep the widths the user gave them (the desktop's manager of
// widths and order follows it). It starts off.
class TnGerenteDBGrid {
public:
    explicit TnGerenteDBGrid(TnGrade& grade);  // a grid the caller keeps alive
    explicit TnGerenteDBGrid(std::shared_ptr<TnGrade> grade);
    explicit TnGerenteDBGrid(const TnGradePainel& grade) : TnGerenteDBGrid(grade.GradeCompartilhada()) {}
    // Inverts the automatic sizing.
    void actDistribuirLarguraColunas();
    bool DistribuirLarguraColunas() const { return grade_->DistribuirLargura(); }
    void SetDistribuirLarguraColunas(bool v) { grade_->SetDistribuirLargura(v); }
    TnGrade& Grade() const { return *grade_; }

private:
    std::shared_ptr<TnGrade> grade_;
};

// The headless form class of a process module.
class TnFormPowerParam {
public:
    TnFormPowerParam();
    virtual ~TnFormPowerParam();
    static QString NomeClasse() { return QStringLiteral("TnFormPowerParam"); }
    virtual QString ClassName() const { return NomeClasse(); }

    // The form's own panels (a form class builds them here, hidden until placed).
    virtual void CriarPaineis() {}
    // The client area of the form, below the parameter area: the panels shown there.
    TnPainel& AreaCliente() { return area_; }
    const TnPainel& AreaCliente() const { return area_; }
    // Puts a panel of the form into the client area below the parameters (aligned client,
    // shown) with the splitter aligned top between them ("nSplitterParametros"); answers it.
    TnSplitter& ColocarAbaixoDosParametros(TnPainel& painel);
    TnSplitter* SplitterParametros() const { return splitterParametros_; }
    // Whether anything is to be shown in the client area.
    bool TemPaineis() const;
    template <class T>
    T& Componente(const QString& nome) const {
        return area_.Componente<T>(nome);
    }

    // The width of the screen the form opens on (the desktop sets it before configuring).
    int LarguraTela = 1024;
    TnDMPowerParam* Modulo() const { return dm_; }
    // The whole configuration: the form's panels, then the module's DepoisConfigurar.
    void Configurar(TnDMPowerParam& dm);

    // Form classes by name (compared without case and leading "T"). Criar answers null for
    // an unknown name.
    static void Registrar(const QString& nome, std::function<std::unique_ptr<TnFormPowerParam>()> criar);
    static void Remover(const QString& nome);
    static bool Registrado(const QString& nome);
    static std::unique_ptr<TnFormPowerParam> Criar(const QString& nome);
    // The form of a module: the class its GetFormClass names, else the framework's.
    static std::unique_ptr<TnFormPowerParam> CriarPara(TnDMPowerParam& dm);

private:
    TnPainel area_;
    TnSplitter* splitterParametros_ = nullptr;
    TnDMPowerParam* dm_ = nullptr;
};

template <class T>
struct TnRegistradorForm {
    TnRegistradorForm() {
        TnFormPowerParam::Registrar(T::NomeClasse(), [] { return std::unique_ptr<TnFormPowerParam>(new T()); });
    }
    ~TnRegistradorForm() { TnFormPowerParam::Remover(T::NomeClasse()); }
};
#define KIV_CLASSE_FORM(T)                                      \
public:                                                         \
    static QString NomeClasse() { return QStringLiteral(#T); }  \
    QString ClassName() const override { return NomeClasse(); } \
                                                                \
private:
#define KIV_REGISTRAR_FORM_CONCAT2(a, b) a##b
#define KIV_REGISTRAR_FORM_CONCAT(a, b) KIV_REGISTRAR_FORM_CONCAT2(a, b)
#define KIV_REGISTRAR_FORM(T)                                                            \
    namespace {                                                                          \
    const TnRegistradorForm<T> KIV_REGISTRAR_FORM_CONCAT(kivRegistradorForm_, __LINE__); \
    }
