/*
 * Keeps slips as raw pointers that an owning list deletes in Clear, with a cursor that stands at
 * -1 before the first slip.
 */
#include "Boleto.h"
#include "Erros.h"

namespace kiv::banco {

TBoleto* TBoletoList::FactoryBoleto() {
    auto* b = new TBoleto;
    m_itens.append(b);
    return b;
}

void TBoletoList::Add(TBoleto* boleto) {
    if (boleto) m_itens.append(boleto);
}

void TBoletoList::Clear() {
    if (m_dono) qDeleteAll(m_itens);
    m_itens.clear();
    m_cursor = -1;
}

TBoleto* TBoletoList::GetItem(int indice) const {
    if (indice < 0 || indice >= m_itens.size())
        throw EBoleto(QStringLiteral("Boleto %1 fora da lista (a lista tem %2).").arg(indice).arg(m_itens.size()));
    return m_itens[indice];
}

TBoleto* TBoletoList::current() const {
    if (m_cursor < 0 || m_cursor >= m_itens.size()) return nullptr;
    return m_itens[m_cursor];
}

void TBoletoList::Assumir(TBoletoList& outra) {
    Clear();
    m_itens = outra.m_itens;
    // Emptied directly, not through Clear, which would delete the slips just taken over. Both
    // lists must be owning, or nobody deletes them.
    outra.m_itens.clear();
    outra.m_cursor = -1;
    m_cursor = -1;
}

}  // namespace kiv::banco
