#include "Itf.h"

#include "Erro.h"

namespace kiv {

namespace {
// N = narrow, W = wide, for the digits 0 to 9.
const char* const kPadroes[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW", "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
int largura(char c) { return c == 'W' ? 3 : 1; }
}  // namespace

std::vector<int> LargurasItf(const QString& digitos) {
    if (digitos.isEmpty() || digitos.size() % 2 != 0)
        throw kiv::Erro(
            QStringLiteral("O código de barras ITF precisa de uma quantidade par de dígitos (recebeu %1).").arg(digitos.size()));
    for (const QChar c : digitos)
        if (c < u'0' || c > u'9') throw kiv::Erro(QStringLiteral("O código de barras ITF aceita só dígitos: \"%1\".").arg(digitos));
    std::vector<int> r{1, 1, 1, 1};
    r.reserve(size_t(digitos.size()) * 5 + 7);
    for (qsizetype i = 0; i < digitos.size(); i += 2) {
        const char* barras = kPadroes[digitos[i].unicode() - u'0'];
        const char* espacos = kPadroes[digitos[i + 1].unicode() - u'0'];
        for (int k = 0; k < 5; ++k) {
            r.push_back(largura(barras[k]));
            r.push_back(largura(espacos[k]));
        }
    }
    r.insert(r.end(), {3, 1, 1});
    return r;
}

QString LargurasItfTexto(const QString& digitos) {
    QString t;
    for (int w : LargurasItf(digitos)) t += QChar(u'0' + w);
    return t;
}

}  // namespace kiv
