#include "TiposImobiliaria.h"

#include "Erro.h"

QString TextoTipoPessoa(TTipoPessoa t) {
    return t == TTipoPessoa::Proprietario ? QStringLiteral("Proprietário") : QStringLiteral("Inquilino");
}

QString TextoMesCompetencia(TMesCompetencia m) {
    switch (m) {
    case TMesCompetencia::Anterior: return QStringLiteral("Mês Anterior");
    case TMesCompetencia::Atual: return QStringLiteral("Mês da Competência");
    case TMesCompetencia::Seguinte: return QStringLiteral("Mês Seguinte");
    }
    return {};
}

QString TextoTipoDia(TTipoDia t) { return t == TTipoDia::Util ? QStringLiteral("Dias Úteis") : QStringLiteral("Dias Corridos"); }

TMesCompetencia MesCompetenciaDeInt(int v) {
    if (v < 0 || v > 2)
        throw kiv::Erro(QStringLiteral("Mês relativo à competência inválido: %1 (use 0 anterior, 1 da competência, 2 seguinte).").arg(v));
    return static_cast<TMesCompetencia>(v);
}

TTipoDia TipoDiaDeInt(int v) {
    if (v != 0 && v != 1) throw kiv::Erro(QStringLiteral("Tipo de dia inválido: %1 (use 0 dias úteis, 1 dias corridos).").arg(v));
    return static_cast<TTipoDia>(v);
}

TIncidenciaTaxaAdmin IncidenciaDeInt(int v) {
    if (v == 0 || v == 2) return TIncidenciaTaxaAdmin::AluguelMenosBonificacao;
    if (v == 1) return TIncidenciaTaxaAdmin::Aluguel;
    throw kiv::Erro(QStringLiteral("Incidência da taxa de administração inválida: %1 (use 1 ou 2).").arg(v));
}

TMarcadorRepasse MarcadorDeInt(int v) {
    if (v >= 0 && v <= 3) return static_cast<TMarcadorRepasse>(v);
    throw kiv::Erro(QStringLiteral("Marcador de repasse desconhecido: %1.").arg(v));
}

void TEventosEmpresa::Validar() const {
    if (repasse <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de repasse não configurado."));
    if (aluguel <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de aluguel não configurado."));
    if (bonificacao <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de bonificação não configurado."));
    if (taxaAdmin <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de taxa adm. não configurado."));
    if (multaRescisao <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de multa de rescisão de contrato não configurado."));
    if (multaAtraso <= 0) throw kiv::Erro(QStringLiteral("Evento de configuração de multa por atraso não configurado."));
}
