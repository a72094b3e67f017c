/*
 * Keeps a process module's parameters as text and converts on demand. An item is built from its
 * declaration, may be refined by a dictionary entry, and is then written by code or by typing;
 * both ways of writing end in SetAsString, which tells the owning set. Reads parse the text at
 * each call and answer a neutral value when it doesn't fit. The set owns its items through
 * pointers, so an item keeps its address while others are added.
 */
#include "Parametros.h"

#include "Dialogos.h"
#include "Erro.h"

#include <QRegularExpression>
#include <algorithm>

void EnParam(const TnPowerParamItem& item, const QString& texto) { throw EnParamErro(item.Alias, texto); }

// The default goes straight into valor_, so building an item raises no change event.
TnPowerParamItem::TnPowerParamItem(TnpqPowerParam* dono, const TnItemDecl& d)
    : Alias(d.alias),
      Caption(d.caption),
      Grupo(d.grupo),
      Dicionario(d.dicionario),
      Hint(d.hint),
      Padrao(d.padrao),
      CtrlNameValues(d.nomesValores),
      Consult(d.consulta),
      ConsultFields(d.consultaCampos),
      FiltroCaracteres(d.filtroCaracteres),
      Variavel(d.variavel),
      FaltaVariavel(d.faltaVariavel),
      Posicao(d.posicao),
      MaxLength(d.tamanho),
      Tipo(d.tipo),
      CtrlType(d.ctrl),
      Required(d.obrigatorio),
      Visible(d.visivel),
      Enabled(d.habilitado),
      ConsultMultSelect(d.multiSelecao),
      NaoGravarValorIni(d.naoGravarValorIni),
      dono_(dono),
      valor_(d.padrao) {
    Definicao.Dicionario = d.dicionario;
    Definicao.MaxLength = d.tamanho;
    Definicao.NomesValores = d.nomesValores;
    Definicao.Consulta = d.consulta;
    Definicao.Hint = d.hint;
    Definicao.Grupo = d.grupo;
}

// An empty or zero dictionary property leaves the item as it was. A filled one replaces the
// declared value, except the caption, which is taken only when the item has none: a declared size
// of 20 becomes 40 under an entry of 40, unless DicListaProperty holds "MaxLength" or "Size".
void TnPowerParamItem::AplicarDicionario(const TnEntradaDicionario& e) {
    const QStringList& proprias = Definicao.DicListaProperty;
    auto livre = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (proprias.contains(QLatin1String(n), Qt::CaseInsensitive)) return false;
        return true;
    };
    Definicao.Dicionario = e.nome;
    if (livre({"DisplayLabel", "Caption"}) && Caption.isEmpty() && !e.rotulo.isEmpty()) Caption = e.rotulo;
    if (livre({"MaxLength", "Size"}) && e.tamanho > 0) MaxLength = Definicao.MaxLength = e.tamanho;
    if (livre({"NomesValores", "CtrlNameValues"}) && !e.nomesValores.isEmpty()) CtrlNameValues = Definicao.NomesValores = e.nomesValores;
    if (livre({"Consulta", "Consult", "Lookup"}) && !e.consulta.isEmpty()) Consult = Definicao.Consulta = e.consulta;
    if (livre({"Hint"}) && !e.hint.isEmpty()) Hint = Definicao.Hint = e.hint;
    if (livre({"LinkKeyFields"}) && !e.linkKeyFields.isEmpty()) Definicao.LinkKeyFields = e.linkKeyFields;
    if (livre({"LinkLookupKeyFields"}) && !e.linkLookupKeyFields.isEmpty()) Definicao.LinkLookupKeyFields = e.linkLookupKeyFields;
    if (livre({"DadoPrecisao"}) && e.precisao > 0) Definicao.DadoPrecisao = e.precisao;
    if (livre({"DadoEscala"}) && e.escala > 0) Definicao.DadoEscala = e.escala;
}

int TnPowerParamItem::GetAsInteger() const {
    bool ok = false;
    const int n = valor_.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The formats are tried in turn: "03/2024" fails the first and becomes 01/03/2024 in the second;
// "2024-03-15" is read by the third.
QDate TnPowerParamItem::GetAsDate() const {
    const QString t = valor_.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

kiv::Money TnPowerParamItem::GetAsMoney() const { return kiv::Money::parse(valor_.trimmed()).value_or(kiv::Money()); }

QStringList TnPowerParamItem::GetMarcados() const {
    QStringList l;
    for (const QString& p : valor_.split(u';', Qt::SkipEmptyParts)) l << p.trimmed();
    return l;
}

void TnPowerParamItem::SetAsString(const QString& v) {
    if (v == valor_) return;
    // Stored before the event, so a handler already reads the new value, and one that writes the
    // same text again ends at the test above.
    valor_ = v;
    if (dono_) dono_->OnParamChange(*dono_, *this);
}

void TnPowerParamItem::Digitar(const QString& texto) {
    if (!Enabled) throw EnParamErro(Alias, QStringLiteral("O parâmetro %1 não pode ser alterado.").arg(Caption));
    QString t = texto;
    // Filtering comes before the cut, so refused characters use up no length: with "0-9" and a
    // maximum of 3, "1a2b3c4" becomes "1234" and then "123". A maximum of 0 sets no limit.
    if (!FiltroCaracteres.isEmpty()) t.remove(QRegularExpression(QStringLiteral("[^%1]").arg(FiltroCaracteres)));
    if (MaxLength > 0 && t.size() > MaxLength) t.truncate(MaxLength);
    SetAsString(t);
}

TnPowerParamItem& TnpqPowerParam::Adicionar(const TnItemDecl& d) {
    if (!d.alias.startsWith(u'p')) throw kiv::Erro(QStringLiteral("O nome do parâmetro deve começar com \"p\": %1.").arg(d.alias));
    itens_.push_back(std::make_unique<TnPowerParamItem>(this, d));
    return *itens_.back();
}

TnPowerParamItem* TnpqPowerParam::FindParam(const QString& alias) const {
    for (const auto& i : itens_)
        if (i->Alias.compare(alias, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

TnPowerParamItem& TnpqPowerParam::Param(const QString& alias) const {
    if (auto* i = FindParam(alias)) return *i;
    throw kiv::Erro(QStringLiteral("Parâmetro %1 não encontrado.").arg(alias));
}

std::vector<TnPowerParamItem*> TnpqPowerParam::Itens() const {
    std::vector<TnPowerParamItem*> v;
    for (const auto& i : itens_) v.push_back(i.get());
    // Stable, so items with equal positions (0 when undeclared) stay in the order they were added:
    // positions 2, 0, 0 give second, third, first.
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->Posicao < b->Posicao; });
    return v;
}
