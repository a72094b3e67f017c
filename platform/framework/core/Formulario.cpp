/*
 * Builds and looks up the parts of a form model: totals panels, tab sheets, labels and one control
 * per dataset field. Panels, tabs and labels are held through unique_ptr, so their pointers
 * survive later additions, while totals items and field controls sit directly in vectors and can
 * move. Name lookups ignore case and take the first match. Rebuilding the controls and moving the
 * focus end in Avisar, which runs OnMudou if it is set.
 */
#include "Formulario.h"

#include "TnDMClientDataSet.h"

#include "Erro.h"

// The returned reference points into itens_ and holds only until the next Adicionar, which may
// reallocate the vector; use Item to reach the total again later.
TnItemTotal& TnPainelTotais::Adicionar(const QString& nome, const QString& caption) {
    for (auto& i : itens_)
        if (i.Name.compare(nome, Qt::CaseInsensitive) == 0)
            throw kiv::Erro(QStringLiteral("Total %1 já existe no painel %2.").arg(nome, Name));
    itens_.push_back({nome, caption});
    return itens_.back();
}

TnItemTotal& TnPainelTotais::Item(const QString& nome) {
    for (auto& i : itens_)
        if (i.Name.compare(nome, Qt::CaseInsensitive) == 0) return i;
    throw kiv::Erro(QStringLiteral("Total %1 não encontrado.").arg(nome));
}

TnPainelTotais* TnElementosForm::CriarPainelTotais(const QString& nome) {
    paineis_.push_back(std::make_unique<TnPainelTotais>());
    paineis_.back()->Name = nome;
    return paineis_.back().get();
}

TnPainelTotais* TnElementosForm::PainelTotais(const QString& nome) const {
    for (const auto& p : paineis_)
        if (p->Name.compare(nome, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TnTabSheetForm* TnPageControl::CriarTabSheet(const QString& caption) {
    tabs_.push_back(std::make_unique<TnTabSheetForm>(TnTabSheetForm{caption, true, nullptr}));
    return tabs_.back().get();
}

// A tab that is not in this control leaves TabAtiva as it was.
void TnPageControl::Selecionar(const TnTabSheetForm* tab) {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == tab) TabAtiva = int(i);
}

void TnFormulario::ConstruirControles() {
    // Each control keeps a raw pointer to a field of the module's dataset, so this must run again
    // when the fields are replaced. Pointers from an earlier EdFindFieldControl end here.
    controles_.clear();
    for (const auto& f : modulo_->nClientDataSet.Campos()) controles_.push_back({f.get(), f->Definicao.Grupo});
    Avisar();
}

TnControleCampo* TnFormulario::EdFindFieldControl(const QString& campo) {
    for (auto& c : controles_)
        if (c.campo->FieldName().compare(campo, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

TnPageControl* TnFormulario::CriarPageControl(const QString& nome, int altura) {
    paginas_.push_back(std::make_unique<TnPageControl>());
    paginas_.back()->Name = nome;
    paginas_.back()->Altura = altura;
    return paginas_.back().get();
}

TnRotulo* TnFormulario::CriarRotulo(const QString& nome, const QString& texto, const QString& campo) {
    rotulos_.push_back(std::make_unique<TnRotulo>());
    rotulos_.back()->Name = nome;
    rotulos_.back()->Texto = texto;
    rotulos_.back()->Campo = campo;
    return rotulos_.back().get();
}

TnRotulo* TnFormulario::Rotulo(const QString& nome) const {
    for (const auto& r : rotulos_)
        if (r->Name.compare(nome, Qt::CaseInsensitive) == 0) return r.get();
    return nullptr;
}

std::vector<TnRotulo*> TnFormulario::RotulosDe(const QString& campo) const {
    std::vector<TnRotulo*> r;
    for (const auto& l : rotulos_)
        if (l->Campo.compare(campo, Qt::CaseInsensitive) == 0) r.push_back(l.get());
    return r;
}

void TnFormulario::Focar(const QString& campo) {
    // A request made while the form is hidden is dropped, not kept for when it appears.
    if (!Visivel) return;
    foco_ = campo;
    Avisar();
}

TnControleHistorico* TnFormulario::ControleHistorico(const QString& campo) {
    TnControleCampo* c = EdFindFieldControl(campo);
    if (!c || !c->campo || c->campo->Tipo() != TnTipoCampo::Texto) return nullptr;
    return &c->campo->Definicao.Historico;
}
