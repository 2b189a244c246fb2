# -*- coding: utf-8 -*-

# The words for the options every module takes to reach a gateway through velmora-cli, as
# GATEWAY_ARGUMENTS in module_utils/velmora_cli.py declares them; reply_timeout, whose words
# name the module's own transfer, is documented in each module.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  port:
    description:
      - The gateway's port as velmora-cli takes it, on the host the task runs on.
      - A name C(COM<n>) as C(velmora-cli ports) lists it, a device path such as C(/dev/ttyUSB0), or a
        network address C(rfc2217://HOST:PORT) or C(tcp://HOST:PORT) of a serial device server.
    type: str
    required: true
  cli_path:
    description:
      - The velmora-cli program; by default the one on C(PATH).
    type: path
  timeout:
    description:
      - Seconds to wait for the gateway to answer and name its firmware when connecting.
    type: float
    default: 10
  connect_timeout:
    description:
      - For a network port, seconds to wait for the connection and the server's line settings.
    type: float
    default: 5
'''
