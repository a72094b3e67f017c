#pragma once
// The headless model of a table module's form: the field controls in order with their
// groups, page controls with tab sheets (one per detail), labels, the focus. The desktop
// renders it and feeds input back through the module (Digitar, Sair); tests read it.
// The state of a field's control (caption, enabled, visible, read-only, required) is the
// field's own, so a rule applied to the field is what the control shows.

#include "Campos.h"
#include "Money.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TnField;
class TnDMClientDataSet;

struct TnControleCampo {
    TnField* campo = nullptr;
    QString grupo;  // a separator with this caption precedes the control
};

struct TnTabSheetForm {
    QString Caption;
    bool Visible = true;
    TnDMClientDataSet* detalhe = nullptr;  // the detail embedded in the tab, if any
    // In a page control shown as panels: the panel's width in pixels, on the right side
    // (0: the panel takes the room left, on the left side).
    int Largura = 0;
};

class TnPageControl {
public:
    QString Name;
    int Altura = 0;
    bool Visible = true;
    // The details side by side in captioned panels instead of tabs (see TnTabSheetForm::Largura).
    bool Paineis = false;
    TnTabSheetForm* CriarTabSheet(const QString& caption);
    const std::vector<std::unique_ptr<TnTabSheetForm>>& Tabs() const { return tabs_; }
    int TabAtiva = 0;
    // Brings a tab to front.
    void Selecionar(const TnTabSheetForm* tab);

private:
    std::vector<std::unique_ptr<TnTabSheetForm>> tabs_;
};

struct TnRotulo {
    QString Name;
    QString Texto;
    QString Cor = QStringLiteral("#000000");
    bool Negrito = false;
    int Tamanho = 0;  // point size (0: the form's)
    QString Campo;    // the field whose container holds it (empty: the form)
    bool Visible = true;
};

// A totals panel: read-only right-aligned values with their captions above, shown
// "#,##0.00" the Brazilian way. Values are exact (never floating point).
struct TnItemTotal {
    QString Name;
    QString Caption;
    kiv::Decimal Valor{0, 2};
    bool Visible = true;
    QString Texto() const { return kiv::formatarEscaladoBR(Valor.mantissa(), Valor.escala(), 2); }
};

class TnPainelTotais {
public:
    QString Name;
    bool Visible = true;
    TnItemTotal& Adicionar(const QString& nome, const QString& caption);
    // Raises "Total <nome> não encontrado." when missing.
    TnItemTotal& Item(const QString& nome);
    const std::vector<TnItemTotal>& Itens() const { return itens_; }
    void Definir(const QString& nome, const kiv::Decimal& valor) { Item(nome).Valor = valor; }
    template <int E>
    void Definir(const QString& nome, kiv::Fixo<E> valor) {
        Item(nome).Valor = valor.toDecimal();
    }
    void Definir(const QString& nome, double) = delete;  // amounts never go through floating point
    std::function<void(TnPainelTotais&)> OnMudou;
    void Avisar() {
        if (OnMudou) OnMudou(*this);
    }

private:
    std::vector<TnItemTotal> itens_;
};

// A layout hint for the renderer: put a control beside another (AlinharFrame) or a value
// control and its date control on one line (CreatePanel).
struct TnDicaLayout {
    enum Tipo { AoLado, MesmaLinha };
    Tipo tipo = AoLado;
    QString controle;  // field or element name
    QString vizinho;   // the control it goes beside
    int espaco = 0;    // spacing in pixels (0: the renderer's default)
};

// The totals panels and layout hints a module adds to its form (table and process forms).
class TnElementosForm {
public:
    TnPainelTotais* CriarPainelTotais(const QString& nome);
    TnPainelTotais* PainelTotais(const QString& nome) const;
    const std::vector<std::unique_ptr<TnPainelTotais>>& PaineisTotais() const { return paineis_; }
    void AlinharFrame(const QString& controle, const QString& vizinho, int espaco = 0) {
        dicas_.push_back({TnDicaLayout::AoLado, controle, vizinho, espaco});
    }
    void CreatePanel(const QString& controle, const QString& controleData) {
        dicas_.push_back({TnDicaLayout::MesmaLinha, controle, controleData, 0});
    }
    const std::vector<TnDicaLayout>& DicasLayout() const { return dicas_; }

private:
    std::vector<std::unique_ptr<TnPainelTotais>> paineis_;
    std::vector<TnDicaLayout> dicas_;
};

class TnFormulario : public TnElementosForm {
public:
    explicit TnFormulario(TnDMClientDataSet* modulo) : modulo_(modulo) {}
    TnDMClientDataSet* Modulo() const { return modulo_; }
    QString Caption;
    bool Visivel = false;  // set by the renderer while the form is on screen
    // The record-position line of the form ("Registro N de M"); a module may hide it.
    bool BarraStatusVisivel = true;

    // One control per field, in field order (built by the framework); a hidden field's
    // control exists and is not drawn, so a rule can show it again.
    void ConstruirControles();
    const std::vector<TnControleCampo>& Controles() const { return controles_; }
    // The field's control; null for an unknown field.
    TnControleCampo* EdFindFieldControl(const QString& campo);
    // The history control of a field (its definition's): null for an unknown field or a
    // field that is not a text field. The module gives it its history source and text.
    TnControleHistorico* ControleHistorico(const QString& campo);

    TnPageControl* CriarPageControl(const QString& nome, int altura = 0);
    const std::vector<std::unique_ptr<TnPageControl>>& PageControls() const { return paginas_; }
    TnRotulo* CriarRotulo(const QString& nome, const QString& texto, const QString& campo = {});
    TnRotulo* Rotulo(const QString& nome) const;
    // The labels in creation order: the renderer draws each beside its field's control
    // (a label of no field or of a field the form lacks goes to the form's top) and
    // shows its text, colour and weight again after every change the module announces.
    const std::vector<std::unique_ptr<TnRotulo>>& Rotulos() const { return rotulos_; }
    // The labels held by a field's container (empty field name: the form's own).
    std::vector<TnRotulo*> RotulosDe(const QString& campo) const;

    // A focus request; ignored while the form is not visible.
    void Focar(const QString& campo);
    QString Foco() const { return foco_; }

    std::function<void(TnFormulario&)> OnMudou;
    void Avisar() {
        if (OnMudou) OnMudou(*this);
    }

private:
    TnDMClientDataSet* modulo_;
    std::vector<TnControleCampo> controles_;
    std::vector<std::unique_ptr<TnPageControl>> paginas_;
    std::vector<std::unique_ptr<TnRotulo>> rotulos_;
    QString foco_;
};
