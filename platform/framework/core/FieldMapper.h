#pragma once
// Binds a typed view object to a dataset's current row: members named after fields,
// read and written by name.
//
//   struct Boleto { int CODIGOBOLETO = 0; kiv::Money VALOR; QDate DTVENCIMENTO; };
//   TnFieldMapper m; m.Mapear("CODIGOBOLETO", b.CODIGOBOLETO).Mapear("VALOR", b.VALOR) ...;
//   m.Ler(ds);  ... m.Gravar(ds);

#include "DataSet.h"

#include <functional>
#include <vector>

class TnFieldMapper {
public:
    TnFieldMapper& Mapear(const QString& campo, int& v) {
        return add(
            campo, [&v](const TnField& f) { v = f.AsInteger(); }, [&v](TnField& f) { f.SetAsInteger(v); });
    }
    TnFieldMapper& Mapear(const QString& campo, QString& v) {
        return add(
            campo, [&v](const TnField& f) { v = f.AsString(); }, [&v](TnField& f) { f.SetAsString(v); });
    }
    TnFieldMapper& Mapear(const QString& campo, kiv::Money& v) {
        return add(
            campo, [&v](const TnField& f) { v = f.AsMoney(); }, [&v](TnField& f) { f.SetAsMoney(v); });
    }
    TnFieldMapper& Mapear(const QString& campo, QDate& v) {
        return add(
            campo, [&v](const TnField& f) { v = f.AsDate(); }, [&v](TnField& f) { f.SetAsDate(v); });
    }
    TnFieldMapper& Mapear(const QString& campo, bool& v) {
        return add(
            campo, [&v](const TnField& f) { v = f.AsBoolean(); }, [&v](TnField& f) { f.SetAsBoolean(v); });
    }
    // Current row -> members. A field the dataset lacks raises "Campo <nome> não encontrado.".
    void Ler(const TnClientDataSet& ds) const {
        for (const auto& m : mapas_) m.ler(ds.FieldByName(m.campo));
    }
    // Members -> the row being edited or inserted.
    void Gravar(TnClientDataSet& ds) const {
        for (const auto& m : mapas_) m.gravar(ds.FieldByName(m.campo));
    }
    // MapearFields: binds and reads at once.
    void MapearFields(const TnClientDataSet& ds) const { Ler(ds); }

private:
    struct Mapa {
        QString campo;
        std::function<void(const TnField&)> ler;
        std::function<void(TnField&)> gravar;
    };
    TnFieldMapper& add(const QString& c, std::function<void(const TnField&)> l, std::function<void(TnField&)> g) {
        mapas_.push_back({c, std::move(l), std::move(g)});
        return *this;
    }
    std::vector<Mapa> mapas_;
};
