#include "gera/VolumeRegistros.h"

#include "gera/BlocosDeFitaBytes.h"

namespace gera {

std::vector<uint8_t> BytesDoCabecalho(const CabecalhoGerado& c) {
    BytesDeFita b;
    b.Ascii("K.A.P. Backup - BVHeader").Word(c.versao).Cadeia(c.titulo).Cardinal(c.arquivos);
    b.Int64(c.tamanho).DataHora(c.dataHora).Word(c.fita).Cardinal(c.fileOffset);
    if (c.versao >= 2) {
        b.Boolean(c.pathCompleto);
    }
    if (c.versao >= 3) {
        b.Boolean(c.temSenha);
        if (c.temSenha) {
            b.Cadeia(c.senha);
        }
    }
    if (c.versao >= 4) {
        b.Byte(c.compressao);
    }
    if (c.versao >= 6) {
        b.Byte(c.algoritmo);
    }
    if (c.versao >= 8) {
        b.Cadeia(c.mediaPool).Integer(c.retencaoMediaPool);
    }
    return b.Tira();
}

std::vector<uint8_t> BytesDaEntrada(const EntradaGerada& e) {
    BytesDeFita b;
    b.Word(e.versao).Cadeia(e.nome).FileTime(e.criacao).FileTime(e.ultimoAcesso);
    b.FileTime(e.ultimaGravacao).Cardinal(e.atributos).Int64(e.tamanho).Integer(e.crc32);
    b.Int64(e.tamanhoNaFita).Word(e.fita).Int64(e.deslocamentoEmBlocos);
    if (e.versao >= 2) {
        b.Cardinal(static_cast<uint32_t>(e.seguranca.size())).Bytes(e.seguranca);
    }
    return b.Tira();
}

std::vector<uint8_t> BytesDoDiretorio(const DiretorioGerado& d) {
    BytesDeFita b;
    b.Ascii("K.A.P. Backup - BVDir").Word(d.versao).Int64(d.posPrimeiroArquivo);
    if (d.versao >= 3) {
        b.Boolean(d.naoUsarBackupRead);
    }
    if (d.versao == 4) {
        b.Boolean(d.tipoBackup == 4);
    } else if (d.versao >= 5) {
        b.Byte(d.tipoBackup);
    }
    if (d.versao >= 6) {
        b.Boolean(d.copiarACLs);
    }
    b.Cardinal(d.contagemGravada.value_or(static_cast<uint32_t>(d.entradas.size())));
    for (const auto& e : d.entradas) {
        b.Bytes(BytesDaEntrada(e));
    }
    return b.Tira();
}

std::vector<uint8_t> BytesDaMarcaDeInicio(const MarcaDeInicioGerada& m) {
    BytesDeFita b;
    b.Ascii("KAPSFF").Word(m.versao).Cadeia(m.nome).Int64(m.tamanho).Cardinal(m.numero);
    b.Boolean(m.usarBackupWrite).Boolean(m.copiarACLs);
    return b.Tira();
}

std::vector<uint8_t> BytesDaMarcaDeFim(const MarcaDeFimGerada& m) {
    return BytesDeFita().Ascii("KAPEFF").Word(m.versao).Integer(m.crc32).Tira();
}

}  // namespace gera
