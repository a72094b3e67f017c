#include "CalculosLocacao.h"

#include "Arredondamento.h"
#include "Erro.h"
#include "FormatoData.h"

#include <set>

namespace Locacao {

namespace {

QString reais(Money v) { return QStringLiteral("R$ ") + v.toStringBR(2); }
QDate primeiroDia(QDate d) { return QDate(d.year(), d.month(), 1); }

}  // namespace

Money Percentual(Money base, Decimal6 percentual) { return base.percentual(percentual); }

Money Centavos(Money valor) { return Nutil::RoundValor(valor, 2); }

TProporcao ProporcaoNoMes(QDate competencia, QDate inicio, QDate fim) {
    if (!competencia.isValid()) throw kiv::Erro(QStringLiteral("Competência não informada."));
    const QDate ini = primeiroDia(competencia);
    const QDate ult = ini.addDays(ini.daysInMonth() - 1);
    const QDate de = (inicio.isValid() && inicio > ini) ? inicio : ini;
    const QDate ate = (fim.isValid() && fim < ult) ? fim : ult;
    if (de > ate)
        throw kiv::Erro(QStringLiteral("O período de %1 a %2 não cobre a competência %3.")
                            .arg(inicio.isValid() ? kiv::FormatarData(inicio) : QStringLiteral("(aberto)"),
                                 fim.isValid() ? kiv::FormatarData(fim) : QStringLiteral("(aberto)"), kiv::FormatarCompetencia(ini)));
    return {static_cast<int>(de.daysTo(ate)) + 1, ini.daysInMonth()};
}

Money Proporcional(Money valor, TProporcao p) {
    if (p.diasMes <= 0 || p.dias < 0 || p.dias > p.diasMes)
        throw kiv::Erro(QStringLiteral("Proporção de dias inválida: %1 de %2.").arg(p.dias).arg(p.diasMes));
    if (p.Integral()) return Centavos(valor);
    return Centavos((valor * p.dias).div(static_cast<int64_t>(p.diasMes)));
}

Money BaseTaxaAdmin(Money aluguel, Money bonificacao, TIncidenciaTaxaAdmin incidencia) {
    if (aluguel.isNegative()) throw kiv::Erro(QStringLiteral("O valor do aluguel não pode ser negativo."));
    if (bonificacao.isNegative()) throw kiv::Erro(QStringLiteral("O valor da bonificação não pode ser negativo."));
    if (incidencia == TIncidenciaTaxaAdmin::Aluguel) return aluguel;
    if (bonificacao > aluguel)
        throw kiv::Erro(
            QStringLiteral("A bonificação (%1) não pode ser maior que o aluguel (%2).").arg(reais(bonificacao), reais(aluguel)));
    return aluguel - bonificacao;
}

Money TaxaAdminDoPercentual(Money base, Decimal6 percentual) {
    if (percentual.isNegative() || percentual > Decimal6::fromInt(100))
        throw kiv::Erro(QStringLiteral("O percentual da taxa de administração deve estar entre 0 e 100."));
    if (base.isNegative()) throw kiv::Erro(QStringLiteral("A base de cálculo da taxa de administração não pode ser negativa."));
    return Centavos(Percentual(base, percentual));
}

Decimal6 PercentualDaTaxaAdmin(Money taxa, Money base) {
    if (base.isZero() || base.isNegative())
        throw kiv::Erro(
            QStringLiteral("Não é possível calcular o percentual da taxa de administração: a base de cálculo (aluguel) é zero."));
    if (taxa.isNegative()) throw kiv::Erro(QStringLiteral("O valor da taxa de administração não pode ser negativo."));
    if (taxa > base)
        throw kiv::Erro(
            QStringLiteral("A taxa de administração (%1) não pode ser maior que a base de cálculo (%2).").arg(reais(taxa), reais(base)));
    // taxa × 100 / base at scale 6, then rounded to four places.
    return Nutil::RoundValor(taxa.comoPercentualDe<Decimal6::escala>(base), 4);
}

void ValidarParticipacoes(const std::vector<TParticipacao>& p) {
    if (p.empty()) throw kiv::Erro(QStringLiteral("O imóvel não possui proprietários com participação."));
    Decimal6 soma;
    std::set<int> pessoas;
    for (const auto& x : p) {
        if (x.codigoPessoa <= 0) throw kiv::Erro(QStringLiteral("Proprietário sem código de pessoa."));
        if (x.percentual.isNegative())
            throw kiv::Erro(QStringLiteral("O percentual do proprietário %1 não pode ser negativo.").arg(x.codigoPessoa));
        if (!pessoas.insert(x.codigoPessoa).second)
            throw kiv::Erro(QStringLiteral("O proprietário %1 aparece mais de uma vez no imóvel.").arg(x.codigoPessoa));
        soma += x.percentual;
    }
    if (soma != Decimal6::fromInt(100))
        throw kiv::Erro(QStringLiteral("A soma dos percentuais dos proprietários do imóvel é %1%; deve ser 100%.").arg(soma.toStringBR(6)));
}

size_t IndiceRestoRateio(const std::vector<TParticipacao>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].responsavel) return i;
    size_t maior = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].percentual > p[maior].percentual) maior = i;
    return maior;
}

std::vector<Money> Ratear(Money valor, const std::vector<TParticipacao>& p) {
    ValidarParticipacoes(p);
    const size_t resto = IndiceRestoRateio(p);
    std::vector<Money> partes(p.size());
    Money distribuido;
    for (size_t i = 0; i < p.size(); ++i) {
        if (i == resto) continue;
        partes[i] = Centavos(Percentual(valor, p[i].percentual));
        distribuido += partes[i];
    }
    partes[resto] = Centavos(valor) - distribuido;
    return partes;
}

TValorOperacao TituloDoTotal(TTipoPessoa lado, Money total) {
    const bool negativo = total.isNegative();
    const int normal = lado == TTipoPessoa::Proprietario ? -1 : 1;
    return {Centavos(total.abs()), negativo ? -normal : normal};
}

Money MultaAtraso(Money nominal, Decimal6 percMulta) {
    if (percMulta.isNegative()) throw kiv::Erro(QStringLiteral("O percentual de multa não pode ser negativo."));
    return Centavos(Percentual(nominal, percMulta));
}

Money JurosMora(Money nominal, Decimal6 taxaMensal, int dias) {
    if (taxaMensal.isNegative()) throw kiv::Erro(QStringLiteral("A taxa de juros não pode ser negativa."));
    if (dias <= 0) return Money();
    return Centavos((Percentual(nominal, taxaMensal) * dias).div(static_cast<int64_t>(30)));
}

Money MultaRescisao(Money multaContratual, QDate contratoIni, QDate contratoFim, QDate dataRescisao, bool ratear) {
    if (multaContratual.isNegative()) throw kiv::Erro(QStringLiteral("A multa contratual não pode ser negativa."));
    if (!dataRescisao.isValid()) throw kiv::Erro(QStringLiteral("Data da rescisão não informada."));
    if (!ratear) return Centavos(multaContratual);
    if (!contratoIni.isValid() || !contratoFim.isValid() || contratoFim < contratoIni)
        throw kiv::Erro(QStringLiteral("Período do contrato inválido para calcular a multa rateada."));
    if (dataRescisao >= contratoFim) return Money();
    const int64_t total = contratoIni.daysTo(contratoFim) + 1;
    const QDate inicioRestante = dataRescisao < contratoIni ? contratoIni : dataRescisao.addDays(1);
    const int64_t restantes = inicioRestante.daysTo(contratoFim) + 1;
    return Centavos(multaContratual.proporcional(restantes, total));
}

int MesesDaPeriodicidade(int codigo) {
    static const int meses[] = {1, 2, 3, 4, 6, 12};
    if (codigo < 0 || codigo > 5) throw kiv::Erro(QStringLiteral("Periodicidade inválida: %1 (use 0 a 5).").arg(codigo));
    return meses[codigo];
}

bool PeriodicidadeCobre(QDate inicio, QDate fim, int codigoPeriodicidade, QDate competencia) {
    const int passo = MesesDaPeriodicidade(codigoPeriodicidade);
    const QDate c = primeiroDia(competencia), i = primeiroDia(inicio), f = primeiroDia(fim);
    if (c < i || c > f) return false;
    const int meses = (c.year() - i.year()) * 12 + (c.month() - i.month());
    return meses % passo == 0;
}

}  // namespace Locacao
