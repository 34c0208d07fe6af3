// TFonteDeBackupFita: os arquivos escolhidos de um volume da fita, para o laço de
// restauração.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/FonteDeBackup.h"
#include "tape/format/ArquivoARestaurar.h"
#include "tape/format/TipoDoItem.h"

class TKAPTapeReader;
class TBVDirEntryReader;

class TFonteDeBackupFita : public TFonteDeBackup {
  public:
    // leitor e lista vivem mais que a fonte; entradasDoVolume dão as CRC gravadas
    // no diretório do volume; tipo: o tipo do volume (a fase das pastas).
    TFonteDeBackupFita(TKAPTapeReader& leitor, const TListaDeArquivosARestaurar& lista,
                       const std::vector<std::unique_ptr<TBVDirEntryReader>>& entradasDoVolume,
                       TTipoDoItem tipo);

    size_t Quantidade() const override { return lista.size(); }
    const WideString& Nome(size_t i) const override { return lista[i]->pFileName; }
    int64_t Tamanho(size_t i) const override { return lista[i]->pFileSize; }
    uint32_t Crc(size_t i) const override;
    WideString Origem() const override;
    WideString MensagemDaEntrada(const WideString& arquivo) const override { return arquivo; }
    bool UsaLinhaDoArquivo() const override { return false; }
    int64_t Restaura(size_t i, const TDestinoDaRestauracao& destino) override;
    const plataforma::PerdasDoBackup& PerdasDoUltimoArquivo() const override;
    bool TemFaseDasPastas() const override;
    int64_t CriaPastas(const TDestinoDaRestauracao& destino, bool& simParaTodos) override;

  private:
    TKAPTapeReader& leitor;
    const TListaDeArquivosARestaurar& lista;
    TTipoDoItem tipo;
    std::unordered_map<WideString, uint32_t> crcs;  // pelo nome
};
