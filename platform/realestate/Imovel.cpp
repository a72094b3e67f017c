/*
 * Chooses which lease amendment applies on a date, keeps a contract's termination flag and date
 * together, and answers small lookups on a property's owners. It works only on values already
 * loaded in memory, so a change made here lasts only once a repository saves the contract.
 * Refusals are thrown as kiv::Erro before any field changes.
 */
#include "Imovel.h"

#include "Erro.h"
#include "FormatoData.h"

#include <algorithm>

namespace {

// Latest start first, then the highest code.
bool Antes(const TTermosLocacao& a, const TTermosLocacao& b) {
    // Answers true when a ranks ahead of b, so both passes of BuscaAditivo keep the same winner
    // whatever the order of the list.
    if (a.vigIni != b.vigIni) return a.vigIni > b.vigIni;
    return a.codigoContratoLocacao > b.codigoContratoLocacao;
}

}  // namespace

// The pointer refers to an element of aditivos, so it must not be kept across a change to that
// vector.
const TTermosLocacao* TContrato::BuscaAditivo(QDate data) const {
    if (!data.isValid()) return nullptr;
    const QDate ini(data.year(), data.month(), 1);
    const QDate fim = ini.addDays(ini.daysInMonth() - 1);
    const TTermosLocacao* emVigor = nullptr;
    const TTermosLocacao* noMes = nullptr;
    for (const auto& a : aditivos) {
        const bool fimAberto = !a.vigFim.isValid();
        if (a.vigIni <= data && (fimAberto || a.vigFim >= data)) {
            // For 20/11/2025 the month runs from 01/11 to 30/11: an amendment ended on 10/11 goes
            // to noMes, one started on 15/11 to emVigor, and emVigor wins even over a later start
            // in noMes.
            if (!emVigor || Antes(a, *emVigor)) emVigor = &a;
        } else if (a.vigIni <= fim && (fimAberto || a.vigFim >= ini)) {
            if (!noMes || Antes(a, *noMes)) noMes = &a;
        }
    }
    return emVigor ? emVigor : noMes;
}

std::optional<TTermosLocacao> TContrato::CriarAditamento() const {
    if (aditivos.empty()) return std::nullopt;
    return *std::max_element(aditivos.begin(), aditivos.end(), [](const TTermosLocacao& a, const TTermosLocacao& b) {
        return a.codigoContratoLocacao < b.codigoContratoLocacao;
    });
}

void TContrato::Rescindir(QDate data) {
    if (codigoContrato <= 0) throw kiv::Erro(QStringLiteral("O imóvel não possui contrato vigente para rescindir."));
    if (!data.isValid()) throw kiv::Erro(QStringLiteral("Informe a data da rescisão do contrato %1.").arg(codigoContrato));
    if (baixado)
        throw kiv::Erro(QStringLiteral("O contrato %1 já está rescindido%2.")
                            .arg(codigoContrato)
                            .arg(dtBaixa.isValid() ? QStringLiteral(" desde ") + kiv::FormatarData(dtBaixa) : QString()));
    QDate inicio;
    // The contract's start is the earliest valid contratoIni among the amendments; when none has
    // one, the date is accepted without this check.
    for (const auto& a : aditivos)
        if (a.contratoIni.isValid() && (!inicio.isValid() || a.contratoIni < inicio)) inicio = a.contratoIni;
    if (inicio.isValid() && data < inicio)
        throw kiv::Erro(QStringLiteral("A data da rescisão (%1) é anterior ao início do contrato %2 (%3).")
                            .arg(kiv::FormatarData(data))
                            .arg(codigoContrato)
                            .arg(kiv::FormatarData(inicio)));
    baixado = true;
    dtBaixa = data;
}

void TContrato::Reativar() {
    baixado = false;
    dtBaixa = QDate();
}

std::vector<int> TImovel::CodigosProprietarios() const {
    std::vector<int> r;
    for (const auto& p : proprietarios) r.push_back(p.codigoPessoa);
    return r;
}

const TProprietarioImovel* TImovel::Proprietario(int codigoPessoa) const {
    for (const auto& p : proprietarios)
        if (p.codigoPessoa == codigoPessoa) return &p;
    return nullptr;
}

QString TImovel::Descricao() const {
    const QString ref = referencia.trimmed();
    return ref.isEmpty() ? QStringLiteral("Imóvel %1").arg(codigoImovel) : QStringLiteral("Imóvel %1 - %2").arg(codigoImovel).arg(ref);
}
