/*
 * The search sees the live catalogue through this adapter: each call is forwarded to the TSemios
 * held by reference, which must therefore outlive it. Indexes are handed on without a check here,
 * so callers keep them below Count().
 */
#include "source/symbols/USemioCatalogueSource.h"

#include "source/symbols/USemios.h"

int TSemiosSearchSource::Count() const
{
    return FSemios.Count();
}

TSemioSearchEntry TSemiosSearchSource::Entry(int index) const
{
    const TSemio& semio = FSemios.GetSemio(index);
    return { semio.Id, semio.Title, semio.SearchTitle(), semio.HidePic, semio.HideCat };
}

TSemioSearchEntry TSemiosSearchSource::Listing(int index) const
{
    // The third field stays empty; a caller that needs the text asks SearchText for that index.
    const TSemio& semio = FSemios.GetSemio(index);
    return { semio.Id, semio.Title, QString(), semio.HidePic, semio.HideCat };
}

QString TSemiosSearchSource::SearchText(int index) const
{
    return FSemios.GetSemio(index).SearchTitle();
}

int TSemiosSearchSource::IndexOfId(std::int32_t nr) const
{
    return FSemios.IndexOfId(nr);
}

bool TSemiosSearchSource::FileExists(int index) const
{
    return FSemios.GetSemio(index).FileExists();
}

QString TSemiosSearchSource::ImageFileName(int index) const
{
    return FSemios.GetSemio(index).FullFileName();
}

TSemioSearchOrder& TSemiosSearchSource::SearchOrder() const
{
    return FSemios.SearchOrder();
}
