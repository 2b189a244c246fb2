/*
 * The default start: it runs the blocking open() and emits its outcome before returning.
 */
#include "core/Port.h"

void Port::startOpen(const QString &name)
{
    PortFailure failure;
    if (open(name, &failure))
        emit openSucceeded();
    else
        emit openFailed(failure);
}
