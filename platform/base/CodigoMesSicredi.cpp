#include "CodigoMesSicredi.h"

#include "Erro.h"

QChar PegarCodigoMesSicredi(int mes) {
    static const char kMeses[] = "123456789OND";
    if (mes < 1 || mes > 12) throw kiv::Erro(QStringLiteral("Mês inválido para o código de mês do Sicredi: %1.").arg(mes));
    return QLatin1Char(kMeses[mes - 1]);
}

QChar PegarCodigoMesSicredi(const QDate& data) {
    if (!data.isValid()) throw kiv::Erro(QStringLiteral("Data inválida para o código de mês do Sicredi."));
    return PegarCodigoMesSicredi(data.month());
}
