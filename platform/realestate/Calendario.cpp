#include "Calendario.h"

#include "Erro.h"

#include <algorithm>

bool TCalendario::EhDiaUtil(QDate d) const {
    return d.isValid() && d.dayOfWeek() <= 5 && !feriados_.contains(d);
}

QDate TCalendario::ProximoDiaUtil(QDate d) const {
    if (!d.isValid()) return d;
    while (!EhDiaUtil(d)) d = d.addDays(1);
    return d;
}

QDate TCalendario::EnesimoDiaUtil(QDate mes, int n) const {
    if (n < 1) throw kiv::Erro(QStringLiteral("O número do dia útil deve ser maior que zero (informado: %1).").arg(n));
    const QDate inicio(mes.year(), mes.month(), 1);
    QDate ultimoUtil;
    int contados = 0;
    for (QDate d = inicio; d.month() == inicio.month(); d = d.addDays(1)) {
        if (!EhDiaUtil(d)) continue;
        ultimoUtil = d;
        if (++contados == n) return d;
    }
    if (!ultimoUtil.isValid())
        throw kiv::Erro(QStringLiteral("O mês %1 não tem dia útil.").arg(inicio.toString(QStringLiteral("MM/yyyy"))));
    return ultimoUtil;
}

namespace {

void validarDia(int dia, const char* nome) {
    if (dia < 1 || dia > 31)
        throw kiv::Erro(QStringLiteral("O dia de %1 deve estar entre 1 e 31 (informado: %2).").arg(QString::fromUtf8(nome)).arg(dia));
}

}  // namespace

void TConfiguracaoDatas::Validar() const {
    validarDia(diaVencBonif, "vencimento da bonificação");
    validarDia(diaVencimento, "vencimento");
    validarDia(diaVencMulta, "vencimento da multa");
    validarDia(diaRepasse, "repasse");
}

QDate DataDaConfiguracao(QDate competencia, TMesCompetencia mes, int dia, TTipoDia tipo, const TCalendario& cal) {
    if (!competencia.isValid()) throw kiv::Erro(QStringLiteral("Competência não informada."));
    const QDate alvo = QDate(competencia.year(), competencia.month(), 1).addMonths(static_cast<int>(mes) - 1);
    if (tipo == TTipoDia::Util) return cal.EnesimoDiaUtil(alvo, dia);
    return QDate(alvo.year(), alvo.month(), std::min(dia, alvo.daysInMonth()));
}

TDatasRecibo CalcularDatasRecibo(QDate competencia, const TConfiguracaoDatas& cfg, const TCalendario& cal) {
    cfg.Validar();
    TDatasRecibo d;
    d.vencBonif = DataDaConfiguracao(competencia, cfg.mesVencimento, cfg.diaVencBonif, cfg.considera, cal);
    d.vencimento = DataDaConfiguracao(competencia, cfg.mesVencimento, cfg.diaVencimento, cfg.considera, cal);
    d.vencMulta = DataDaConfiguracao(competencia, cfg.mesVencimento, cfg.diaVencMulta, cfg.considera, cal);
    d.repasse = DataDaConfiguracao(competencia, cfg.mesRepasse, cfg.diaRepasse, cfg.considera, cal);
    return d;
}
