#include "gera/VolumeFita.h"

#include <algorithm>

#include <zlib.h>

namespace gera {

FitaGerada::FitaGerada(int32_t tamanhoBloco) : pTamanhoBloco(tamanhoBloco) {}

int64_t FitaGerada::Blocos(std::span<const uint8_t> bytes) {
    const int64_t primeiro = ProximoEndereco();
    for (size_t i = 0; i < bytes.size(); i += static_cast<size_t>(pTamanhoBloco)) {
        const size_t n = std::min(bytes.size() - i, static_cast<size_t>(pTamanhoBloco));
        std::vector<uint8_t> bloco(static_cast<size_t>(pTamanhoBloco), 0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), n, bloco.begin());
        pObjetos.push_back({ObjetoDeFita::Tipo::Bloco, std::move(bloco)});
    }
    return primeiro;
}

void FitaGerada::Filemark() {
    pObjetos.push_back({ObjetoDeFita::Tipo::Filemark, {}});
}
void FitaGerada::Setmark() {
    pObjetos.push_back({ObjetoDeFita::Tipo::Setmark, {}});
}

void FitaGerada::FimDeVolume(bool usaSetmarks) {
    if (usaSetmarks) {
        Setmark();
        return;
    }
    Filemark();
    Blocos(BlocoDeFimDeVolume(pTamanhoBloco));
}

int32_t Crc32DosDados(std::span<const uint8_t> dados) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, dados.data(), dados.size());
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

bool EhPasta(const ItemDoVolume& item) {
    return !item.nome.empty() && item.nome.back() == u'\\';
}

int64_t TamanhoOriginal(const ItemDoVolume& item) {
    return item.tamanhoOriginal >= 0 ? item.tamanhoOriginal
                                     : static_cast<int64_t>(item.dados.size());
}

EntradaGerada EntradaDoItem(const VolumeGerado& v, const ItemDoVolume& item) {
    EntradaGerada e;
    e.versao = v.versaoEntradas;
    e.nome = item.nome;
    e.criacao = item.criacao;
    e.ultimoAcesso = item.ultimoAcesso;
    e.ultimaGravacao = item.ultimaGravacao;
    e.atributos = item.atributos;
    e.tamanho = TamanhoOriginal(item);
    e.crc32 = Crc32DosDados(item.dados);
    e.tamanhoNaFita = static_cast<int64_t>(item.dados.size());
    e.fita = v.cabecalho.fita;
    e.seguranca = item.seguranca;
    return e;
}

std::vector<uint8_t> ArquivoEnquadrado(const VolumeGerado& v, const ItemDoVolume& item,
                                       const EntradaGerada& e, uint32_t numero,
                                       std::span<const uint8_t> naFita) {
    if (v.cabecalho.versao < 7) {
        return {naFita.begin(), naFita.end()};
    }
    std::vector<uint8_t> bytes = BytesDaMarcaDeInicio({.nome = item.nome,
                                                       .tamanho = e.tamanho,
                                                       .numero = numero,
                                                       .usarBackupWrite = !v.naoUsarBackupRead,
                                                       .copiarACLs = v.copiarACLs});
    bytes.insert(bytes.end(), naFita.begin(), naFita.end());
    const auto fim = BytesDaMarcaDeFim({.crc32 = e.crc32});
    bytes.insert(bytes.end(), fim.begin(), fim.end());
    return bytes;
}

VolumeDisposto AcrescentaVolume(FitaGerada& fita, const VolumeGerado& v, bool usaSetmarks) {
    VolumeDisposto d;
    d.cabecalho = v.cabecalho;
    d.cabecalho.arquivos = static_cast<uint32_t>(v.itens.size());
    d.cabecalho.tamanho = 0;
    for (const auto& item : v.itens) {
        d.cabecalho.tamanho += TamanhoOriginal(item);
    }
    d.posCabecalho = fita.Blocos(BytesDoCabecalho(d.cabecalho));
    fita.Filemark();

    d.posPrimeiroArquivo = fita.ProximoEndereco();
    d.diretorio.versao = v.versaoDiretorio;
    d.diretorio.posPrimeiroArquivo = d.posPrimeiroArquivo;
    d.diretorio.naoUsarBackupRead = v.naoUsarBackupRead;
    d.diretorio.tipoBackup = v.tipoBackup;
    d.diretorio.copiarACLs = v.copiarACLs;
    uint32_t numero = 0;
    for (const auto& item : v.itens) {
        EntradaGerada e = EntradaDoItem(v, item);
        if (!EhPasta(item)) {
            e.deslocamentoEmBlocos = fita.ProximoEndereco() - d.posPrimeiroArquivo;
            fita.Blocos(ArquivoEnquadrado(v, item, e, ++numero, item.dados));
        }
        d.diretorio.entradas.push_back(std::move(e));
    }
    fita.Filemark();
    d.posDiretorio = fita.Blocos(BytesDoDiretorio(d.diretorio));
    fita.FimDeVolume(usaSetmarks);
    return d;
}

FitaGerada MontaFitaSimples(const FitaSimples& f, std::vector<VolumeDisposto>* dispostos) {
    FitaGerada fita(f.tamanhoBloco);
    fita.Blocos(BlocoDeValidacao(f.validacao, f.tamanhoBloco));
    for (const auto& v : f.volumes) {
        VolumeDisposto d = AcrescentaVolume(fita, v, f.validacao.usaSetmarks);
        if (dispostos) {
            dispostos->push_back(std::move(d));
        }
    }
    return fita;
}

}  // namespace gera
