#include "Calendario.h"

#include "Erro.h"
#include "FormatoData.h"

#include <algorithm>

TCalendario TCalendario::Nacional() {
    TCalendario c;
    c.nacionais_ = true;
    return c;
}

QDate TCalendario::Pascoa(int ano) {
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int mes = (h + l - 7 * m + 114) / 31, dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(ano, mes, dia);
}

QList<QDate> TCalendario::FeriadosNacionais(int ano) {
    const QDate p = Pascoa(ano);
    QList<QDate> r{QDate(ano, 1, 1), p.addDays(-48),   p.addDays(-47),     p.addDays(-2),     QDate(ano, 4, 21),  QDate(ano, 5, 1),
                   p.addDays(60),    QDate(ano, 9, 7), QDate(ano, 10, 12), QDate(ano, 11, 2), QDate(ano, 11, 15), QDate(ano, 12, 25)};
    if (ano >= 2024) r.append(QDate(ano, 11, 20));
    std::sort(r.begin(), r.end());
    return r;
}

bool TCalendario::EhFeriado(QDate d) const {
    if (!d.isValid()) return false;
    if (feriados_.contains(d)) return true;
    if (!nacionais_) return false;
    static thread_local int anoCache = 0;
    static thread_local QList<QDate> cache;
    if (anoCache != d.year()) {
        cache = FeriadosNacionais(d.year());
        anoCache = d.year();
    }
    return cache.contains(d);
}

bool TCalendario::EhDiaUtil(QDate d) const { return d.isValid() && d.dayOfWeek() <= 5 && !EhFeriado(d); }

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
    if (!ultimoUtil.isValid()) throw kiv::Erro(QStringLiteral("O mês %1 não tem dia útil.").arg(kiv::FormatarCompetencia(inicio)));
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
